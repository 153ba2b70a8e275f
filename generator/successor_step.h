// The successor step: five draws from the step random source turn a code group into the next one.
#pragma once

#include "generator/code_group.h"
#include "generator/step_random.h"

#include <cstdint>
#include <span>

namespace vulo {

struct TStepDraws {
    std::uint8_t a = 0; // selector of the rule row and advance of position 1, 0..25
    std::uint8_t b = 0; // 0..25
    std::uint8_t c = 0; // 0..25
    std::uint8_t d = 0; // carry into position 4, 0..2
    std::uint8_t e = 0; // carry into position 5, 0..1

    friend bool operator==(const TStepDraws&, const TStepDraws&) = default;
};

// One row of the rule table; a row covers the inclusive ranges of b and c it names.
struct StepRule {
    std::uint8_t a;
    std::uint8_t bMin, bMax;
    std::uint8_t cMin, cMax;
    std::uint8_t delta2, delta3;
    bool position4PlusOneWhenDAtMost1;
};

std::span<const StepRule> stepRules();

// The one row that applies to these draws; every (a, b, c) in range has exactly one.
const StepRule& ruleFor(std::uint8_t a, std::uint8_t b, std::uint8_t c);

// Reseeds from the clock, then draws a, b, c, d, e in that order.
TStepDraws DrawStep(TStepRandom& random);

// What one set of draws does to a group, with its rule row already looked up.
struct StepPlan {
    std::uint8_t position1Add;
    std::uint8_t delta2, delta3;
    std::uint8_t position4RuleAdd;
    std::uint8_t d, e;
};

StepPlan PlanStep(const TStepDraws& draws);

// Working values of letters stay below 52, so one conditional subtraction reduces them; this keeps the
// step's chain of dependent operations short. Only an empty position (255) needs the full remainder.
inline int reduceModulo26(std::uint8_t value) {
    if (value >= 2 * LetterCount) [[unlikely]] {
        return value % LetterCount;
    }
    return value >= LetterCount ? value - LetterCount : value;
}

// The arithmetic of a step. Empty positions read as 255; sums wrap at 256 and compare before reduction
// modulo 26. Inline because a table runs it 5,000 times in a row.
inline TCodeGroup ApplyStep(const TCodeGroup& current, const StepPlan& plan) {
    auto read = [&](std::size_t slot) { return static_cast<std::uint8_t>(current.Index[slot]); };
    const std::uint8_t p1 = static_cast<std::uint8_t>(read(0) + plan.position1Add);
    const std::uint8_t p2 = static_cast<std::uint8_t>(read(1) + plan.delta2);
    std::uint8_t p3 = static_cast<std::uint8_t>(read(2) + plan.delta3);
    std::uint8_t p4 = static_cast<std::uint8_t>(read(3) + plan.position4RuleAdd);
    std::uint8_t p5 = read(4);
    if (p2 > 16) {
        p3 = static_cast<std::uint8_t>(p3 + 1);
    }
    if (p3 > 26) {
        p4 = static_cast<std::uint8_t>(p4 + plan.d);
    }
    if (p4 > 26) {
        p5 = static_cast<std::uint8_t>(p5 + plan.e);
    }
    TCodeGroup next;
    next.Index = {reduceModulo26(p1), reduceModulo26(p2), reduceModulo26(p3), reduceModulo26(p4),
                  reduceModulo26(p5)};
    return next;
}

// The pure step.
inline TCodeGroup NextGroup(const TCodeGroup& current, const TStepDraws& draws) {
    return ApplyStep(current, PlanStep(draws));
}

inline TCodeGroup SuccessorStep(const TCodeGroup& current, TStepRandom& random) {
    return NextGroup(current, DrawStep(random));
}

// The plan belonging to each clock reading, kept for the last reading seen. Draws are a pure function of
// the reading, and a fast machine makes hundreds of steps within one millisecond; the clock is still read
// and the source still reseeded at every step, it only skips recomputing what that reading gives.
class StepPlanner {
public:
    StepPlan next(TStepRandom& random) {
        random.ReseedFromClock();
        if (m_valid && random.Seed == m_reading) {
            random.Seed = m_seedAfterDraws;
            return m_plan;
        }
        return replan(random);
    }

private:
    StepPlan replan(TStepRandom& random);

    bool m_valid = false;
    std::uint32_t m_reading = 0;
    std::uint32_t m_seedAfterDraws = 0;
    StepPlan m_plan{};
};

} // namespace vulo
