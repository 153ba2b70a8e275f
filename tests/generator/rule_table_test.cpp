// Every row of the rule table, transcribed as it is published, checked over all the draws it covers.
#include "generator/code_group.h"
#include "generator/successor_step.h"

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <ostream>
#include <sstream>
#include <string>

namespace vulo {
namespace {

// One published row: the selector a, its condition on b and c as printed, Δ2, Δ3, and the group that one
// step makes of aaaaa with d = e = 0. From aaaaa position 1 shows a (b for a = 0), position 2 shows Δ2,
// position 3 shows Δ3 (one more when Δ2 passes 16), and position 4 shows the a = 20 row's extra 1.
struct PublishedRow {
    int a;
    const char* when;
    int delta2;
    int delta3;
    // Written position 5 first, so the last letter is position 1. For a = 22 with b >= 23, Δ2 23
    // turns position 2 into x; 23 is above 16, so position 3 gets one more and shows b although Δ3
    // is 0: aabxw.
    const char* fromAaaaa;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it must stay
// in the same namespace as PublishedRow. Without it a failing row would be shown as raw bytes.
void PrintTo(const PublishedRow& row, std::ostream* os) {
    *os << "a = " << row.a << ", " << row.when << " (Δ2 " << row.delta2 << ", Δ3 " << row.delta3 << ")";
}

// clang-format off
constexpr PublishedRow PublishedRows[] = {
    {0, "b = 0", 0, 1, "aabab"},
    {0, "b = 1", 1, 1, "aabbb"},
    {0, "b >= 2, c <= 1", 2, 1, "aabcb"},
    {0, "b >= 2, c >= 2", 2, 2, "aaccb"},

    {1, "b = 0, c = 0", 0, 0, "aaaab"},
    {1, "b = 0, c >= 1", 0, 1, "aabab"},
    {1, "b = 1", 1, 0, "aaabb"},
    {1, "b = 2, c = 0", 2, 0, "aaacb"},
    {1, "b = 2, c = 1", 2, 1, "aabcb"},
    {1, "b = 2, c >= 2", 2, 2, "aaccb"},
    {1, "b = 3", 3, 1, "aabdb"},
    {1, "b = 4", 4, 0, "aaaeb"},
    {1, "b >= 5", 6, 1, "aabgb"},

    {2, "b <= 1, c <= 1", 1, 0, "aaabc"},
    {2, "b <= 1, c >= 2", 1, 2, "aacbc"},
    {2, "b = 2, c <= 1", 0, 1, "aabac"},
    {2, "b = 2, c >= 2", 0, 4, "aaeac"},
    {2, "b = 3, c <= 1", 0, 3, "aadac"},
    {2, "b = 3, c >= 2", 0, 5, "aafac"},
    {2, "b = 4, c = 0", 4, 0, "aaaec"},
    {2, "b = 4, c = 1", 4, 1, "aabec"},
    {2, "b = 4, c >= 2", 4, 3, "aadec"},
    {2, "b >= 5, c <= 1", 6, 2, "aacgc"},
    {2, "b >= 5, c = 2", 6, 4, "aaegc"},
    {2, "b >= 5, c >= 3", 6, 5, "aafgc"},

    {3, "b <= 2, c <= 1", 2, 1, "aabcd"},
    {3, "b <= 2, c = 2", 2, 2, "aaccd"},
    {3, "b <= 2, c = 3", 2, 21, "aavcd"},
    {3, "b <= 2, c >= 4", 2, 22, "aawcd"},
    {3, "b >= 3, c <= 2", 0, 0, "aaaad"},
    {3, "b >= 3, c = 3", 0, 3, "aadad"},
    {3, "b >= 3, c >= 4", 0, 4, "aaead"},

    {4, "b <= 1", 1, 0, "aaabe"},
    {4, "b = 2", 2, 1, "aabce"},
    {4, "b = 3", 3, 0, "aaade"},
    {4, "b = 4, c = 0", 4, 0, "aaaee"},
    {4, "b = 4, c >= 1", 4, 1, "aabee"},
    {4, "b = 5", 5, 0, "aaafe"},
    {4, "b >= 6, c <= 1", 6, 0, "aaage"},
    {4, "b >= 6, c >= 2", 6, 2, "aacge"},

    {5, "b <= 2", 2, 0, "aaacf"},
    {5, "b = 3", 0, 0, "aaaaf"},
    {5, "b = 4", 4, 0, "aaaef"},
    {5, "b = 5", 5, 0, "aaaff"},
    {5, "b >= 6, c = 0", 0, 0, "aaaaf"},
    {5, "b >= 6, c >= 1", 0, 1, "aabaf"},

    {6, "b <= 1", 1, 1, "aabbg"},
    {6, "b = 2", 2, 1, "aabcg"},
    {6, "3 <= b <= 5", 5, 0, "aaafg"},
    {6, "b = 6, c = 0", 6, 0, "aaagg"},
    {6, "b = 6, c >= 1", 6, 1, "aabgg"},
    {6, "b = 7, c = 0", 7, 0, "aaahg"},
    {6, "b = 7, c >= 1", 7, 1, "aabhg"},
    {6, "b = 8, c <= 1", 0, 1, "aabag"},
    {6, "b = 8, c >= 2", 0, 2, "aacag"},
    {6, "b >= 9", 10, 3, "aadkg"},

    {7, "b <= 3", 0, 1, "aabah"},
    {7, "4 <= b <= 5", 4, 0, "aaaeh"},
    {7, "b >= 6", 6, 1, "aabgh"},

    {8, "always", 10, 2, "aacki"},

    {9, "always", 10, 1, "aabkj"},

    {10, "c <= 1", 12, 10, "aakmk"},
    {10, "2 <= c <= 9", 12, 11, "aalmk"},
    {10, "10 <= c <= 11", 10, 1, "aabkk"},
    {10, "c >= 12", 12, 2, "aacmk"},

    {11, "b <= 11", 1, 0, "aaabl"},
    {11, "b >= 12", 12, 1, "aabml"},

    {12, "b <= 13, c = 0", 12, 0, "aaamm"},
    {12, "b <= 13, c >= 1", 12, 1, "aabmm"},
    {12, "b >= 14, c <= 1", 14, 1, "aabom"},
    {12, "b >= 14, c >= 2", 14, 2, "aacom"},

    {13, "always", 18, 2, "aadsn"},

    {14, "b <= 13", 13, 1, "aabno"},
    {14, "14 <= b <= 15", 14, 0, "aaaoo"},
    {14, "b >= 16, c <= 1", 0, 1, "aabao"},
    {14, "b >= 16, c >= 2", 0, 2, "aacao"},

    {15, "b <= 17", 16, 1, "aabqp"},
    {15, "b >= 18", 18, 2, "aadsp"},

    {16, "b <= 17, c = 0", 16, 0, "aaaqq"},
    {16, "b <= 17, c >= 1", 16, 1, "aabqq"},
    {16, "b >= 18", 18, 1, "aacsq"},

    {17, "b <= 17", 1, 0, "aaabr"},
    {17, "b >= 18, c = 0", 18, 0, "aabsr"},
    {17, "b >= 18, c >= 1", 18, 1, "aacsr"},

    {18, "b <= 19", 6, 2, "aacgs"},
    {18, "b >= 20, c <= 1", 20, 1, "aacus"},
    {18, "b >= 20, c >= 2", 20, 2, "aadus"},

    {19, "always", 18, 1, "aacst"},

    {20, "b <= 21, c = 0", 20, 0, "aabuu"},
    {20, "b <= 21, c >= 1", 20, 1, "aacuu"},
    {20, "b >= 22", 0, 0, "abaau"},

    {21, "always", 22, 1, "aacwv"},

    {22, "b <= 22, c <= 1", 22, 1, "aacww"},
    {22, "b <= 22, c >= 2", 22, 2, "aadww"},
    {22, "b >= 23", 23, 0, "aabxw"},

    {23, "b <= 21", 1, 1, "aabbx"},
    {23, "b >= 22", 22, 1, "aacwx"},

    {24, "b <= 21", 0, 1, "aabay"},
    {24, "b >= 22", 22, 1, "aacwy"},

    {25, "b = 0, c = 0", 0, 1, "aabaz"},
    {25, "b = 0, c = 1", 0, 2, "aacaz"},
    {25, "b = 0, c >= 2", 0, 3, "aadaz"},
    {25, "b = 1, c = 0", 0, 0, "aaaaz"},
    {25, "b = 1, c = 1", 0, 1, "aabaz"},
    {25, "b = 1, c >= 2", 0, 2, "aacaz"},
    {25, "b >= 2", 2, 1, "aabcz"},
};
// clang-format on

struct Range {
    // Both ends are inclusive. The default spans every letter number, so a condition that doesn't
    // mention b or c leaves that draw unrestricted.
    int from = 0;
    int to = LetterCount - 1;
};

// The ranges of b and c are independent, so a row covers a rectangle of draws and the tests can
// walk it with two nested loops.
struct Condition {
    Range b, c;
    // Turns false on a term the parser can't read. The tests check it before using the ranges,
    // because these then still hold defaults or only part of the condition.
    bool understood = true;
};

// Reads "always", "b = 2", "c <= 1", "b >= 5", "3 <= b <= 5" and such terms joined by ", ".
Condition parseWhen(const std::string& when) {
    // Starts out covering all draws; each term then narrows one of the two ranges.
    Condition condition;
    if (when == "always") {
        return condition;
    }
    std::istringstream terms(when);
    std::string term;
    while (std::getline(terms, term, ',')) {
        // Reading by words skips the space after a comma. In a three-word term such as "b = 2" the
        // last two reads fail and leave op2 and third empty.
        std::istringstream words(term);
        std::string first, op, second, op2, third;
        words >> first >> op >> second >> op2 >> third;
        // Only the two-sided form "3 <= b <= 5" has a second operator, and there the variable is
        // the third word instead of the first.
        const bool between = !op2.empty();
        const std::string variable = between ? second : first;
        Range* range = variable == "b" ? &condition.b : variable == "c" ? &condition.c : nullptr;
        if (range == nullptr) {
            condition.understood = false;
            return condition;
        }
        // Must come before the plain "<=" branch: "3 <= b <= 5" also has "<=" as its first
        // operator, and that branch would hand "b" to std::stoi, which throws.
        if (between && op == "<=" && op2 == "<=") {
            *range = {std::stoi(first), std::stoi(third)};
        } else if (op == "=") {
            *range = {std::stoi(second), std::stoi(second)};
        } else if (op == "<=") {
            // Moves only the upper end, so "b <= 1" becomes 0 to 1.
            range->to = std::stoi(second);
        } else if (op == ">=") {
            // Moves only the lower end, so "b >= 5" runs from 5 up to the last letter number.
            range->from = std::stoi(second);
        } else {
            condition.understood = false;
        }
    }
    return condition;
}

// GoogleTest accepts only letters, digits and underscores in a parameter name and needs each name
// in the suite to be different. The operators are therefore spelled out and commas dropped: a = 0
// with "b >= 2, c <= 1" becomes a0_b_ge_2_c_le_1.
std::string rowName(const PublishedRow& row) {
    std::string name = "a" + std::to_string(row.a) + "_";
    for (const char* c = row.when; *c != '\0'; ++c) {
        if (std::isalnum(static_cast<unsigned char>(*c))) {
            name += *c;
        } else if (*c == '<') {
            name += "le";
        } else if (*c == '>') {
            // An "=" that ends "<=" or ">=" was already named by the character before it. The test
            // against row.when comes first so that c[-1] is never read ahead of the string.
            name += "ge";
        } else if (*c == '=' && (c == row.when || (c[-1] != '<' && c[-1] != '>'))) {
            // The name starts with "a", the number and "_", so back() always has a character to
            // look at, and a space never doubles an underscore.
            name += "eq";
        } else if (*c == ' ' && name.back() != '_') {
            name += '_';
        }
    }
    return name;
}

// Counts for every a, b, c how many rows claim it. A mistyped bound shows up as a 0 (gap) or as 2
// or more (overlap) without looking at the generator's own table.
TEST(PublishedRuleTable, transcriptionCoversEveryDrawExactlyOnce) {
    std::array<int, LetterCount * LetterCount * LetterCount> covering{};
    for (const PublishedRow& row : PublishedRows) {
        const Condition condition = parseWhen(row.when);
        ASSERT_TRUE(condition.understood) << row.when;
        for (int b = condition.b.from; b <= condition.b.to; ++b) {
            for (int c = condition.c.from; c <= condition.c.to; ++c) {
                // Packs the three draws into one index, with c running fastest: a = 1, b = 2, c =
                // 3 gives (26 + 2) * 26 + 3 = 731. The failure message unpacks it: 731 / 676 = 1,
                // 731 / 26 % 26 = 2, 731 % 26 = 3.
                ++covering[static_cast<std::size_t>((row.a * LetterCount + b) * LetterCount + c)];
            }
        }
    }
    for (std::size_t i = 0; i < covering.size(); ++i) {
        ASSERT_EQ(covering[i], 1) << "a=" << i / 676 << " b=" << i / 26 % 26 << " c=" << i % 26;
    }
}

class PublishedRuleRow : public testing::TestWithParam<PublishedRow> {};

// Checks a row twice for each draw it covers: first the increments in the plan, then the group
// that a whole step makes. A wrong table entry fails at the increments, a wrong application of it
// only at the group.
TEST_P(PublishedRuleRow, everyDrawItCoversStepsAaaaaAsPublished) {
    const PublishedRow& row = GetParam();
    const Condition condition = parseWhen(row.when);
    ASSERT_TRUE(condition.understood);
    const TCodeGroup aaaaa = *GroupFromText("aaaaa");
    for (int b = condition.b.from; b <= condition.b.to; ++b) {
        for (int c = condition.c.from; c <= condition.c.to; ++c) {
            // With d = e = 0 a carry out of position 3 or 4 would add nothing, so the letters show
            // the rule alone. d = 0 also meets the d <= 1 condition of the a = 20 row, whose extra
            // 1 in position 4 is thus part of the expected text.
            const TStepDraws draws{std::uint8_t(row.a), std::uint8_t(b), std::uint8_t(c), 0, 0};
            const StepPlan plan = PlanStep(draws);
            ASSERT_EQ(int(plan.delta2), row.delta2) << "Δ2 for b=" << b << " c=" << c;
            ASSERT_EQ(int(plan.delta3), row.delta3) << "Δ3 for b=" << b << " c=" << c;
            ASSERT_EQ(GroupText(NextGroup(aaaaa, draws)), row.fromAaaaa) << "b=" << b << " c=" << c;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(AllRows, PublishedRuleRow, testing::ValuesIn(PublishedRows),
                         [](const auto& info) { return rowName(info.param); });

} // namespace
} // namespace vulo
