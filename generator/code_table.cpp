// Table generation with the generator's own successor step, on the clock or on another source of draws.
#include "generator/code_table.h"

namespace vulo {

// Chains successor steps, each starting from the group the previous one returned, and lets the
// fill loop store them. The clock-driven forms keep one planner per table, so steps that see the
// same reading share a plan. The form on other draws plans every step anew.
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

std::optional<GeneratedTable> GenerateTable(const TCodeGroup& start, TStepRandom& random,
                                            std::stop_token stop) {
    GeneratedTable result;
    TCodeGroup current = start;
    StepPlanner planner;
    // The stop is asked before each step, so one requested during a step takes effect after it,
    // and one after the last check still yields the full table.
    const bool complete = FillTableUnlessStopped(
        result,
        [&] {
            current = ApplyStep(current, planner.next(random));
            return current;
        },
        [&] { return stop.stop_requested(); });
    if (!complete) {
        return std::nullopt;
    }
    return result;
}

GeneratedTable GenerateTable(const TCodeGroup& start, StepDrawSource& draws) {
    GeneratedTable result;
    TCodeGroup current = start;
    FillTable(result, [&] {
        current = NextGroup(current, draws.nextDraws());
        return current;
    });
    return result;
}

} // namespace vulo
