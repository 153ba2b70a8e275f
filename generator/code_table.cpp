// Table generation with the generator's own successor step.
#include "code_table.h"

namespace vulo {

GeneratedTable GenerateTable(const TCodeGroup& start, TStepRandom& random) {
    GeneratedTable result;
    TCodeGroup current = start;
    FillTable(result, [&] {
        current = SuccessorStep(current, random);
        return current;
    });
    return result;
}

} // namespace vulo
