// The successor step: five draws from the step random source turn a code group into the next one.
#pragma once

#include "code_group.h"
#include "step_random.h"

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

// The pure step. Empty positions read as 255; sums wrap at 256 and compare before reduction modulo 26.
TCodeGroup NextGroup(const TCodeGroup& current, const TStepDraws& draws);

inline TCodeGroup SuccessorStep(const TCodeGroup& current, TStepRandom& random) {
    return NextGroup(current, DrawStep(random));
}

} // namespace vulo
