// Table generation with the generator's own successor step.
#include "generator/code_table.h"

namespace vulo {

GeneratedTable GenerateTable(const TCodeGroup& start, TStepRandom& random) {
    GeneratedTable result;
    TCodeGroup current = start;
    StepPlanner planner;
    FillTable(result, [&] {
        current = ApplyStep(current, planner.next(random));
        return current;
    });
    return result;
}

} // namespace vulo
