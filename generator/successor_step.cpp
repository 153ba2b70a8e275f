// The rule table and the arithmetic of one successor step.
#include "generator/successor_step.h"

#include <array>

namespace vulo {
namespace {

// Turns five draws into a plan of what to add to each position of a group. The draws a, b and c
// select one row of a fixed table through an index built at compile time; d and e pass through as
// carries for the arithmetic step. Draws depend only on the seed they start from, so the planner
// can keep the plan of the last clock reading and reuse it.
constexpr std::uint8_t Any = 25; // upper bound meaning "no condition" for b or c

// Rows of the same a stand together and in order of a; ruleFor relies on that.
// One rule per line, as the table is read and checked.
// clang-format off
constexpr std::array<StepRule, 106> RuleTable{{
    // a, b from..to, c from..to, delta2, delta3, position 4 + 1 when d <= 1
    {0, 0, 0, 0, Any, 0, 1, false},
    {0, 1, 1, 0, Any, 1, 1, false},
    {0, 2, Any, 0, 1, 2, 1, false},
    {0, 2, Any, 2, Any, 2, 2, false},

    {1, 0, 0, 0, 0, 0, 0, false},
    {1, 0, 0, 1, Any, 0, 1, false},
    {1, 1, 1, 0, Any, 1, 0, false},
    {1, 2, 2, 0, 0, 2, 0, false},
    {1, 2, 2, 1, 1, 2, 1, false},
    {1, 2, 2, 2, Any, 2, 2, false},
    {1, 3, 3, 0, Any, 3, 1, false},
    {1, 4, 4, 0, Any, 4, 0, false},
    {1, 5, Any, 0, Any, 6, 1, false},

    {2, 0, 1, 0, 1, 1, 0, false},
    {2, 0, 1, 2, Any, 1, 2, false},
    {2, 2, 2, 0, 1, 0, 1, false},
    {2, 2, 2, 2, Any, 0, 4, false},
    {2, 3, 3, 0, 1, 0, 3, false},
    {2, 3, 3, 2, Any, 0, 5, false},
    {2, 4, 4, 0, 0, 4, 0, false},
    {2, 4, 4, 1, 1, 4, 1, false},
    {2, 4, 4, 2, Any, 4, 3, false},
    {2, 5, Any, 0, 1, 6, 2, false},
    {2, 5, Any, 2, 2, 6, 4, false},
    {2, 5, Any, 3, Any, 6, 5, false},

    {3, 0, 2, 0, 1, 2, 1, false},
    {3, 0, 2, 2, 2, 2, 2, false},
    {3, 0, 2, 3, 3, 2, 21, false},
    {3, 0, 2, 4, Any, 2, 22, false},
    {3, 3, Any, 0, 2, 0, 0, false},
    {3, 3, Any, 3, 3, 0, 3, false},
    {3, 3, Any, 4, Any, 0, 4, false},

    {4, 0, 1, 0, Any, 1, 0, false},
    {4, 2, 2, 0, Any, 2, 1, false},
    {4, 3, 3, 0, Any, 3, 0, false},
    {4, 4, 4, 0, 0, 4, 0, false},
    {4, 4, 4, 1, Any, 4, 1, false},
    {4, 5, 5, 0, Any, 5, 0, false},
    {4, 6, Any, 0, 1, 6, 0, false},
    {4, 6, Any, 2, Any, 6, 2, false},

    {5, 0, 2, 0, Any, 2, 0, false},
    {5, 3, 3, 0, Any, 0, 0, false},
    {5, 4, 4, 0, Any, 4, 0, false},
    {5, 5, 5, 0, Any, 5, 0, false},
    {5, 6, Any, 0, 0, 0, 0, false},
    {5, 6, Any, 1, Any, 0, 1, false},

    {6, 0, 1, 0, Any, 1, 1, false},
    {6, 2, 2, 0, Any, 2, 1, false},
    {6, 3, 5, 0, Any, 5, 0, false},
    {6, 6, 6, 0, 0, 6, 0, false},
    {6, 6, 6, 1, Any, 6, 1, false},
    {6, 7, 7, 0, 0, 7, 0, false},
    {6, 7, 7, 1, Any, 7, 1, false},
    {6, 8, 8, 0, 1, 0, 1, false},
    {6, 8, 8, 2, Any, 0, 2, false},
    {6, 9, Any, 0, Any, 10, 3, false},

    {7, 0, 3, 0, Any, 0, 1, false},
    {7, 4, 5, 0, Any, 4, 0, false},
    {7, 6, Any, 0, Any, 6, 1, false},

    {8, 0, Any, 0, Any, 10, 2, false},

    {9, 0, Any, 0, Any, 10, 1, false},

    {10, 0, Any, 0, 1, 12, 10, false},
    {10, 0, Any, 2, 9, 12, 11, false},
    {10, 0, Any, 10, 11, 10, 1, false},
    {10, 0, Any, 12, Any, 12, 2, false},

    {11, 0, 11, 0, Any, 1, 0, false},
    {11, 12, Any, 0, Any, 12, 1, false},

    {12, 0, 13, 0, 0, 12, 0, false},
    {12, 0, 13, 1, Any, 12, 1, false},
    {12, 14, Any, 0, 1, 14, 1, false},
    {12, 14, Any, 2, Any, 14, 2, false},

    {13, 0, Any, 0, Any, 18, 2, false},

    {14, 0, 13, 0, Any, 13, 1, false},
    {14, 14, 15, 0, Any, 14, 0, false},
    {14, 16, Any, 0, 1, 0, 1, false},
    {14, 16, Any, 2, Any, 0, 2, false},

    {15, 0, 17, 0, Any, 16, 1, false},
    {15, 18, Any, 0, Any, 18, 2, false},

    {16, 0, 17, 0, 0, 16, 0, false},
    {16, 0, 17, 1, Any, 16, 1, false},
    {16, 18, Any, 0, Any, 18, 1, false},

    {17, 0, 17, 0, Any, 1, 0, false},
    {17, 18, Any, 0, 0, 18, 0, false},
    {17, 18, Any, 1, Any, 18, 1, false},

    {18, 0, 19, 0, Any, 6, 2, false},
    {18, 20, Any, 0, 1, 20, 1, false},
    {18, 20, Any, 2, Any, 20, 2, false},

    {19, 0, Any, 0, Any, 18, 1, false},

    {20, 0, 21, 0, 0, 20, 0, false},
    {20, 0, 21, 1, Any, 20, 1, false},
    {20, 22, Any, 0, Any, 0, 0, true},

    {21, 0, Any, 0, Any, 22, 1, false},

    {22, 0, 22, 0, 1, 22, 1, false},
    {22, 0, 22, 2, Any, 22, 2, false},
    {22, 23, Any, 0, Any, 23, 0, false},

    {23, 0, 21, 0, Any, 1, 1, false},
    {23, 22, Any, 0, Any, 22, 1, false},

    {24, 0, 21, 0, Any, 0, 1, false},
    {24, 22, Any, 0, Any, 22, 1, false},

    {25, 0, 0, 0, 0, 0, 1, false},
    {25, 0, 0, 1, 1, 0, 2, false},
    {25, 0, 0, 2, Any, 0, 3, false},
    {25, 1, 1, 0, 0, 0, 0, false},
    {25, 1, 1, 1, 1, 0, 1, false},
    {25, 1, 1, 2, Any, 0, 2, false},
    {25, 2, Any, 0, Any, 2, 1, false},
}};
// clang-format on

// First row of each a, plus one past the end, so a lookup scans only the few rows of its a.
constexpr std::array<std::uint8_t, LetterCount + 1> firstRowOfEachA() {
    // The extra entry at 26 gives the last a an end as well: it holds 106, the number of rows,
    // which still fits in a byte.
    std::array<std::uint8_t, LetterCount + 1> first{};
    std::size_t row = 0;
    for (int a = 0; a <= LetterCount; ++a) {
        // The row index only moves forward, which is why the table must be sorted by a. The four
        // rows of a = 0 and nine of a = 1 give starts 0, 4 and 13.
        while (row < RuleTable.size() && RuleTable[row].a < a) {
            ++row;
        }
        first[static_cast<std::size_t>(a)] = static_cast<std::uint8_t>(row);
    }
    return first;
}

// Computed at compile time, so it follows the table when rows are added; beyond 255 rows the byte
// entries would no longer hold the starts.
constexpr auto FirstRow = firstRowOfEachA();

} // namespace

// The span views the static table itself, so it stays valid for the whole run.
std::span<const StepRule> stepRules() {
    return RuleTable;
}

// Requires a at most 25, since a + 1 indexes the starts. For a = 0, b = 5, c = 1, rows 0 and 1
// fail on b and row 2 matches, giving delta2 2 and delta3 1; with c = 9 row 3 remains.
const StepRule& ruleFor(std::uint8_t a, std::uint8_t b, std::uint8_t c) {
    const std::size_t end = FirstRow[a + 1u];
    // Stops before the last row, which is returned without a test. An a with a single row, such as
    // 8, skips the loop altogether.
    for (std::size_t row = FirstRow[a]; row + 1 < end; ++row) {
        const StepRule& rule = RuleTable[row];
        if (b >= rule.bMin && b <= rule.bMax && c >= rule.cMin && c <= rule.cMax) {
            return rule;
        }
    }
    // The rows of one a cover all of b and c, so the last one is what remains.
    return RuleTable[end - 1];
}

namespace {

// The five draws in their fixed order, from the seed as it stands.
TStepDraws drawFive(TStepRandom& random) {
    // Each draw advances the seed, so changing the order or adding a draw would change every
    // table. From seed 0 the first state is 1, which scales to a = 0; the next two give b = 0 and
    // c = 22.
    TStepDraws draws;
    draws.a = static_cast<std::uint8_t>(random.DrawBelow(26));
    draws.b = static_cast<std::uint8_t>(random.DrawBelow(26));
    draws.c = static_cast<std::uint8_t>(random.DrawBelow(26));
    draws.d = static_cast<std::uint8_t>(random.DrawBelow(3));
    draws.e = static_cast<std::uint8_t>(random.DrawBelow(2));
    return draws;
}

} // namespace

// Draws afresh each time and keeps nothing; two calls at the same clock reading return equal
// draws.
TStepDraws DrawStep(TStepRandom& random) {
    random.ReseedFromClock();
    return drawFive(random);
}

StepPlan PlanStep(const TStepDraws& draws) {
    const StepRule& rule = ruleFor(draws.a, draws.b, draws.c);
    // An a of 0 still advances position 1 by one, so a filled position 1 changes at every step.
    // The row is looked up with the original 0, so a = 0 and a = 1 share the advance but not the
    // rules.
    return {static_cast<std::uint8_t>(draws.a == 0 ? 1 : draws.a),
            rule.delta2,
            rule.delta3,
            static_cast<std::uint8_t>(rule.position4PlusOneWhenDAtMost1 && draws.d <= 1 ? 1 : 0),
            draws.d,
            draws.e};
}

// Expects the seed to be the bare clock reading, as next() leaves it after reseeding.
StepPlan StepPlanner::replan(TStepRandom& random) {
    // Must be saved before the draws, which overwrite the seed; it is the key the next reading is
    // compared with.
    m_reading = random.Seed;
    const TStepDraws draws = drawFive(random);
    // A step that reuses the plan sets the seed to this value, so the random source ends up just
    // as if it had drawn five times.
    m_seedAfterDraws = random.Seed;
    m_plan = PlanStep(draws);
    // A separate flag is needed because 0 is a real reading, the one at midnight, and would
    // otherwise match the empty plan.
    m_valid = true;
    return m_plan;
}

} // namespace vulo
