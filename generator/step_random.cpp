// The process-wide step random source.
#include "generator/step_random.h"

namespace vulo {

TStepRandom& processStepRandom() {
    static TStepRandom random;
    return random;
}

} // namespace vulo
