// The random source, the pure step and the stepping sequences against the worked examples.
#include "generator/clock_source.h"
#include "generator/code_group.h"
#include "generator/step_random.h"
#include "generator/successor_step.h"
#include "tests/support/worked_examples.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ostream>
#include <string>
#include <vector>

namespace vulo {
namespace {

// Follows one step from the clock to the next group and checks each link by itself before the
// whole chain. A clock reading becomes the seed, five draws a to e come from that seed, a, b and c
// select a rule, and the rule together with the carries d and e moves the letters of the group.
// Fixed, stepping and scripted clocks make the readings repeatable; only the system clock tests
// depend on real time. Groups are compared as text written position 5 first, so carries run from
// right to left in the expected strings.
TCodeGroup group(const char* text) {
    const auto parsed = GroupFromText(text);
    EXPECT_TRUE(parsed.has_value()) << text;
    return parsed.value_or(TCodeGroup{});
}

// Draws are compared in this form so that a mismatch shows all five at once. std::to_string writes
// digits even for a byte-sized value, which a stream would print as a character.
std::string drawsText(const TStepDraws& d) {
    return std::to_string(d.a) + "," + std::to_string(d.b) + "," + std::to_string(d.c) + "," +
           std::to_string(d.d) + "," + std::to_string(d.e);
}

using worked::LastMillisecond;
using worked::Midnight;
using worked::Noon;

struct ClockDrawsCase {
    // Becomes the end of the test's name, so it may hold only letters, digits and underscores and
    // must differ from the other names in its list.
    const char* name;
    std::uint32_t reading;
    TStepDraws expected;
};

void PrintTo(const ClockDrawsCase& c, std::ostream* os) {
    *os << "reading " << c.reading << " ms, draws " << drawsText(c.expected);
}

class DrawsAtClockReading : public testing::TestWithParam<ClockDrawsCase> {};

// Draws are taken in the order a, b, c, d, e, and each advances the seed, so another order gives
// other values. From seed 0 the seeds run 1, 134775814, 3698175007; scaled by 26 they give a = 0,
// b = 0, c = 22, the midnight case.
TEST_P(DrawsAtClockReading, reseedsFromTheReadingAndDrawsInOrder) {
    FixedClock clock(GetParam().reading);
    TStepRandom random(clock);
    random.Seed = 0xdeadbeef; // whatever came before must not matter
    EXPECT_EQ(drawsText(DrawStep(random)), drawsText(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(WorkedExamples, DrawsAtClockReading,
                         testing::Values(ClockDrawsCase{"midnight", Midnight, {0, 0, 22, 0, 0}},
                                         ClockDrawsCase{"noon", Noon, {9, 11, 20, 0, 0}},
                                         ClockDrawsCase{
                                             "last_millisecond", LastMillisecond, {18, 25, 8, 0, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The seed is set by hand and DrawBelow works from it alone, without reseeding. Both the result
// and the seed left behind are checked, since the next draw starts from the latter.
TEST(StepRandom, drawUsesTheAdvancedSeedAndItsUpperBits) {
    TStepRandom random;
    random.Seed = 0xffffffffu;
    // (0xffffffff * 134775813 + 1) mod 2^32 = 0xf7f77bfc; its top bits scaled by 26 give 25.
    EXPECT_EQ(random.DrawBelow(26), 25u);
    // The u suffixes keep the product in unsigned arithmetic, which wraps modulo 2^32 as the
    // generator needs. 0xffffffff acts as -1 here, so the new seed is 1 - 134775813 modulo 2^32.
    EXPECT_EQ(random.Seed, 0xffffffffu * 134'775'813u + 1u);
}

TEST(GroupText, readsPositionFiveFirstAndShowsEmptyPositionsAsCode96) {
    TCodeGroup g;
    // Index[0] is position 1, the last character of the text: 4 there is the final e, and 0 in
    // position 5 is the leading a.
    g.Index = {4, 3, 2, 1, 0}; // positions 1..5
    EXPECT_EQ(GroupText(g), "abcde");
    // A default group has every position empty. An empty position holds 255, and 255 + 97 (the
    // code of a) leaves 96 in a byte, the backquote.
    EXPECT_EQ(GroupText(TCodeGroup{}), "`````");
    EXPECT_EQ(GroupFromText("abcde"), g);
    // Wrong lengths, a capital, a space and the two characters next to a and z in the code table.
    // The backquote is refused although GroupText writes it, so a group with empty positions can't
    // be read back from its text.
    for (const char* bad : {"abcd", "abcdef", "abcdE", "ab de", "abcd{", "abcd`", ""}) {
        EXPECT_FALSE(GroupFromText(bad).has_value()) << '"' << bad << '"';
    }
}

class SteppingSequence : public testing::TestWithParam<worked::Sequence> {};

// The i-th step, counted from 0, sees the reading first + i * tick, wrapped at the end of the day.
// Each result is the start of the next step, so one wrong group also spoils those after it;
// comparing the whole list shows where it began.
TEST_P(SteppingSequence, followsTheWorkedExample) {
    const worked::Sequence& c = GetParam();
    SteppingClock clock(c.firstReading, c.tick);
    TStepRandom random(clock);
    TCodeGroup current = group(c.start);
    std::vector<std::string> seen;
    for (std::size_t i = 0; i < c.groups.size(); ++i) {
        current = SuccessorStep(current, random);
        seen.push_back(GroupText(current));
    }
    EXPECT_EQ(seen, c.groups);
}

INSTANTIATE_TEST_SUITE_P(WorkedExamples, SteppingSequence, testing::ValuesIn(worked::Sequences),
                         [](const auto& info) { return std::string(info.param.name); });

// The seed is the reading itself, so reading 1 starts where reading 0 stands after one draw. That
// is why its a and b, 0 and 22, repeat the b and c of the line before.
TEST(SteppingClock, drawsOfTheMillisecondTickFollowTheWorkedExample) {
    SteppingClock clock(Midnight, 1);
    TStepRandom random(clock);
    const std::vector<std::string> expected{"0,0,22,0,0",  "0,22,5,0,1", "1,17,14,1,0",
                                            "2,13,23,1,0", "3,9,5,1,1",  "4,4,14,1,0"};
    for (const std::string& draws : expected) {
        EXPECT_EQ(drawsText(DrawStep(random)), draws);
    }
}

// The clock returns its current reading first and advances afterwards. 86399999 + 2 = 86400001,
// which is 1 after taking off a day, so the wrap keeps the remainder instead of restarting at 0.
TEST(SteppingClock, wrapsAtMidnight) {
    SteppingClock clock(LastMillisecond, 2);
    EXPECT_EQ(clock.millisecondsSinceMidnightUtc(), LastMillisecond);
    EXPECT_EQ(clock.millisecondsSinceMidnightUtc(), 1u);
    EXPECT_EQ(clock.millisecondsSinceMidnightUtc(), 3u);
}

TEST(SystemClock, readsATimeOfDay) {
    EXPECT_LT(systemClock().millisecondsSinceMidnightUtc(), MillisecondsPerDay);
}

// Distance of two readings on the circle of a day.
std::uint32_t apart(std::uint32_t x, std::uint32_t y) {
    // Both readings must be below a day. Adding a day before subtracting keeps the unsigned
    // difference from going below zero: x = 5, y = 86399995 gives 10. With the two swapped it
    // gives 86399990, and the minimum below brings that back to 10.
    const std::uint32_t d = (x + MillisecondsPerDay - y) % MillisecondsPerDay;
    return std::min(d, MillisecondsPerDay - d);
}

TEST(SystemClock, readsTheUtcTimeOfDayToTheMillisecond) {
    using namespace std::chrono;
    const std::uint32_t first = systemClock().millisecondsSinceMidnightUtc();
    // system_clock counts from midnight UTC on 1 January 1970 without leap seconds, so the
    // remainder by a day's milliseconds is the UTC time of day.
    const auto utc = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    // The two clocks are read one after the other, so they may differ a little and may even fall
    // on different sides of midnight. Hence a tolerance of a second, measured on the circle.
    EXPECT_LT(apart(first, static_cast<std::uint32_t>(utc % MillisecondsPerDay)), 1000u)
        << "not the UTC time of day";
    // The next different reading follows within the same second, so the reading carries milliseconds.
    std::uint32_t next = first;
    // Polls until the reading changes. The deadline uses steady_clock because setting the system
    // time during the test could otherwise stretch or cut the wait.
    for (const auto deadline = steady_clock::now() + seconds(3);
         next == first && steady_clock::now() < deadline;) {
        next = systemClock().millisecondsSinceMidnightUtc();
    }
    ASSERT_NE(next, first) << "the reading did not move in three seconds";
    EXPECT_LT(apart(next, first), 1000u) << first << " then " << next;
}

// Readings given in order, as a real clock gives runs of equal readings on a fast machine.
class ScriptedClock final : public ClockSource {
public:
    explicit ScriptedClock(std::vector<std::uint32_t> readings)
        : m_readings(std::move(readings)) {}
    // Hands out each reading once. at() throws beyond the last one, so code that reads the clock
    // more often than once per step fails the test instead of reading past the script.
    std::uint32_t millisecondsSinceMidnightUtc() override { return m_readings.at(m_next++); }

private:
    std::vector<std::uint32_t> m_readings;
    std::size_t m_next = 0;
};

// Runs the planner and the plain step side by side over the same readings; the planner must not be
// distinguishable from drawing afresh at each step.
TEST(StepPlanner, givesWhatFreshDrawsGiveForRepeatedAndChangingReadings) {
    // Holds runs of equal readings, a return to 5 after 6, and both ends of the day, so a plan
    // kept from an earlier reading would be caught if it were used for the wrong one.
    const std::vector<std::uint32_t> readings{
        5, 5, 5, 6, 6, 5, Noon, Noon, 0, LastMillisecond, LastMillisecond};
    // Each run has a clock of its own; on a shared one, each would take readings away from the
    // other.
    ScriptedClock plannedClock(readings), freshClock(readings);
    TStepRandom plannedRandom(plannedClock), freshRandom(freshClock);
    StepPlanner planner;
    TCodeGroup planned = *GroupFromText("zzzzz"), fresh = planned;
    for (std::size_t step = 0; step < readings.size(); ++step) {
        planned = ApplyStep(planned, planner.next(plannedRandom));
        fresh = SuccessorStep(fresh, freshRandom);
        ASSERT_EQ(GroupText(planned), GroupText(fresh)) << "step " << step;
        // Equal groups don't prove equal random state. The seed must also stand where five fresh
        // draws would leave it, or later use of the same source would differ.
        ASSERT_EQ(plannedRandom.Seed, freshRandom.Seed) << "step " << step;
    }
}

struct PureStepCase {
    const char* name;
    TCodeGroup start;
    TStepDraws draws;
    const char* expected;
};

void PrintTo(const PureStepCase& c, std::ostream* os) {
    *os << GroupText(c.start) << " with draws " << drawsText(c.draws) << " gives " << c.expected;
}

class PureStep : public testing::TestWithParam<PureStepCase> {};

// Needed because GroupFromText refuses the character for an empty position. Positions count from 1
// at the right end of the text.
TCodeGroup withEmptyPosition(const char* text, int position) {
    TCodeGroup g = *GroupFromText(text);
    g.set(position, NoLetter);
    return g;
}

TEST_P(PureStep, givesTheWorkedResult) {
    EXPECT_EQ(GroupText(NextGroup(GetParam().start, GetParam().draws)), GetParam().expected);
}

// aazua with a = 13 adds Δ2 18 and Δ3 2. Position 2 is 20 + 18 = 38, above 16, so it shows m and
// carries 1; position 3 is 25 + 2 + 1 = 28, above 26, so it shows c and passes d = 2 to position
// 4: accmn. With all positions empty, position 1 wraps from 255 to 0, position 2 stays 255, shows
// v (255 mod 26 = 21) and still carries, and position 3 becomes 257, wrapped to 1: vvbva.
INSTANTIATE_TEST_SUITE_P(
    WorkedExamples, PureStep,
    testing::Values(
        PureStepCase{"carry_into_position_4", *GroupFromText("aazua"), {13, 0, 0, 2, 1}, "accmn"},
        PureStepCase{"carry_on_into_position_5", *GroupFromText("azzua"), {13, 0, 0, 2, 1}, "bbcmn"},
        PureStepCase{"largest_delta3", *GroupFromText("aaaaa"), {3, 1, 3, 2, 1}, "aavcd"},
        PureStepCase{"all_positions_empty", TCodeGroup{}, {0, 0, 0, 0, 0}, "vvbva"},
        // a = 20, b >= 22: only position 4 moves by the rule, and only while d <= 1
        PureStepCase{"a20_position4_with_d1", *GroupFromText("aaaaa"), {20, 22, 0, 1, 0}, "abaau"},
        PureStepCase{"a20_position4_not_with_d2", *GroupFromText("aaaaa"), {20, 22, 0, 2, 0}, "aaaau"}),
    [](const auto& info) { return std::string(info.param.name); });

// Each carry threshold from both sides, worked by hand. Rules used: a = 4 with b = 0 adds Δ2 1, Δ3 0;
// a = 4 with b = 2 adds 2, 1; a = 0 with b, c >= 2 adds 2, 2 (position 1 + 1); a = 20 with b >= 22 adds
// only 1 to position 4 when d <= 1. d = 2 and e = 1 make every carry that happens visible.
INSTANTIATE_TEST_SUITE_P(
    CarryThresholds, PureStep,
    testing::Values(
        // aaapa: p2 = 15 + 1 = 16 stays, p3 0; p1 4 -> aaaqe
        PureStepCase{"p2_16_does_not_carry", *GroupFromText("aaapa"), {4, 0, 0, 2, 1}, "aaaqe"},
        // aaaqa: p2 = 16 + 1 = 17 carries, p3 0 + 1 -> aabre
        PureStepCase{"p2_17_carries", *GroupFromText("aaaqa"), {4, 0, 0, 2, 1}, "aabre"},
        // aazaa: p2 2, p3 = 25 + 1 = 26 stays (reads a), p4 keeps a -> aaace
        PureStepCase{"p3_26_does_not_carry", *GroupFromText("aazaa"), {4, 2, 0, 2, 1}, "aaace"},
        // aazaa: p1 1, p2 2, p3 = 25 + 2 = 27 carries d = 2 into p4 -> acbcb
        PureStepCase{"p3_27_carries", *GroupFromText("aazaa"), {0, 2, 2, 2, 1}, "acbcb"},
        // aazqa: p2 = 16 + 1 = 17 carries, p3 = 25 + 0 + 1 = 26 stays -> aaare
        PureStepCase{
            "p3_26_after_p2_carry_does_not_carry", *GroupFromText("aazqa"), {4, 0, 0, 2, 1}, "aaare"},
        // aazqa: p2 = 16 + 2 = 18 carries, p3 = 25 + 1 + 1 = 27 carries 2 into p4 -> acbse
        PureStepCase{"p3_27_after_p2_carry_carries", *GroupFromText("aazqa"), {4, 2, 0, 2, 1}, "acbse"},
        // ayzaa: p3 27 carries, p4 = 24 + 2 = 26 stays (reads a), p5 keeps a -> aabcb
        PureStepCase{"p4_26_does_not_carry", *GroupFromText("ayzaa"), {0, 2, 2, 2, 1}, "aabcb"},
        // azzaa: p3 27 carries, p4 = 25 + 2 = 27 carries e = 1 into p5 -> bbbcb
        PureStepCase{"p4_27_carries", *GroupFromText("azzaa"), {0, 2, 2, 2, 1}, "bbbcb"},
        // azaaa: the rule adds 1, p4 = 25 + 1 = 26 stays, p5 keeps a; p1 20 -> aaaau
        PureStepCase{"p4_26_by_rule_does_not_carry", *GroupFromText("azaaa"), {20, 22, 0, 1, 1}, "aaaau"},
        // Empty position 2 reads 255: 255 + 1 wraps to 0 before the comparison, so p3 gets no carry -> aaaae
        PureStepCase{
            "empty_p2_wraps_before_comparing", withEmptyPosition("aaaaa", 2), {4, 0, 0, 2, 1}, "aaaae"},
        // Empty position 3: 255 + 1 wraps to 0, not above 26, so p4 gets no d -> aaace
        PureStepCase{
            "empty_p3_wraps_before_comparing", withEmptyPosition("aaaaa", 3), {4, 2, 0, 2, 1}, "aaace"}),
    [](const auto& info) { return std::string(info.param.name); });

// Groups at the extremes, at the carry thresholds and with empty positions.
std::vector<TCodeGroup> edgeGroups() {
    std::vector<TCodeGroup> groups;
    for (const char* text : {"aaaaa", "zzzzz", "aazza", "zzzzz", "aarqa", "azzqz", "zaaaz", "mmmmm"}) {
        groups.push_back(*GroupFromText(text));
    }
    groups.push_back(TCodeGroup{});
    TCodeGroup mixed = *GroupFromText("zzzzz");
    mixed.set(3, NoLetter);
    groups.push_back(mixed);
    mixed = *GroupFromText("aaaaa");
    mixed.set(1, NoLetter);
    mixed.set(5, NoLetter);
    groups.push_back(mixed);
    return groups;
}

// Tries all 26 * 26 * 26 * 3 * 2 = 105456 draws on every edge group. The counters are bytes so
// that they can go into the braces of the draws without a narrowing conversion.
TEST(PureStepProperties, everyResultIsALetterAndPositionOneNeverKeepsItsLetter) {
    for (const TCodeGroup& start : edgeGroups()) {
        for (std::uint8_t a = 0; a < 26; ++a) {
            for (std::uint8_t b = 0; b < 26; ++b) {
                for (std::uint8_t c = 0; c < 26; ++c) {
                    for (std::uint8_t d = 0; d < 3; ++d) {
                        for (std::uint8_t e = 0; e < 2; ++e) {
                            const TCodeGroup next = NextGroup(start, {a, b, c, d, e});
                            for (int position = 1; position <= GroupLength; ++position) {
                                ASSERT_GE(next.at(position), 0) << GroupText(start) << " a=" << int(a);
                                ASSERT_LT(next.at(position), 26) << GroupText(start) << " a=" << int(a);
                            }
                            // Position 1 moves by a, or by 1 when a = 0. That is 1 to 25 places,
                            // never a full turn of 26, so a letter can't come back to itself.
                            if (start.at(1) != NoLetter) {
                                ASSERT_NE(next.at(1), start.at(1)) << GroupText(start) << " a=" << int(a);
                            }
                        }
                    }
                }
            }
        }
    }
}

TEST(RuleTable, exactlyOneRowCoversEachDraw) {
    for (int a = 0; a < 26; ++a) {
        for (int b = 0; b < 26; ++b) {
            for (int c = 0; c < 26; ++c) {
                int covering = 0;
                for (const StepRule& rule : stepRules()) {
                    // Both bounds of a rule are inclusive, and a match adds 1. A gap in the table
                    // leaves 0, overlapping rows give 2 or more.
                    covering +=
                        rule.a == a && b >= rule.bMin && b <= rule.bMax && c >= rule.cMin && c <= rule.cMax;
                }
                ASSERT_EQ(covering, 1) << "a=" << a << " b=" << b << " c=" << c;
            }
        }
    }
}

// Takes the rule for c = 0 as the reference for each a and b and requires the same Δ2 for all
// other c. For a = 10 the value does change with c: 10 for c = 10 and 11, otherwise 12.
TEST(RuleTable, delta2DependsOnAAndBOnlyExceptForA10) {
    for (int a = 0; a < 26; ++a) {
        for (int b = 0; b < 26; ++b) {
            for (int c = 0; c < 26; ++c) {
                const StepRule& rule = ruleFor(std::uint8_t(a), std::uint8_t(b), std::uint8_t(c));
                if (a == 10) {
                    EXPECT_EQ(rule.delta2, (c == 10 || c == 11) ? 10 : 12) << "b=" << b << " c=" << c;
                } else {
                    EXPECT_EQ(rule.delta2, ruleFor(std::uint8_t(a), std::uint8_t(b), 0).delta2)
                        << "a=" << a << " b=" << b << " c=" << c;
                }
            }
        }
    }
}

TEST(RuleTable, largestIncrementsAndBothZeroRowsAreWhereTheRemarksSay) {
    std::vector<std::string> largestDelta2, largestDelta3, bothZero;
    for (const StepRule& rule : stepRules()) {
        // Labels a row as a, range of b, range of c: "3:0-2:4-25" is a = 3 with b <= 2 and c >= 4.
        const std::string row = std::to_string(rule.a) + ":" + std::to_string(rule.bMin) + "-" +
                                std::to_string(rule.bMax) + ":" + std::to_string(rule.cMin) + "-" +
                                std::to_string(rule.cMax);
        EXPECT_LE(rule.delta2, 23) << row;
        EXPECT_LE(rule.delta3, 22) << row;
        if (rule.delta2 == 23) {
            largestDelta2.push_back(row);
        }
        if (rule.delta3 == 22) {
            largestDelta3.push_back(row);
        }
        // Such a row adds nothing of its own to positions 2 and 3. The "+p4" mark sets apart the a
        // = 20 row, which can still move position 4.
        if (rule.delta2 == 0 && rule.delta3 == 0) {
            bothZero.push_back(row + (rule.position4PlusOneWhenDAtMost1 ? "+p4" : ""));
        }
        EXPECT_EQ(rule.position4PlusOneWhenDAtMost1, rule.a == 20 && rule.bMin == 22) << row;
    }
    // Whole lists are compared, so an additional row at the maximum fails as well as a missing
    // one. The order counts too: it is the order in which stepRules() lists its rows.
    EXPECT_EQ(largestDelta2, (std::vector<std::string>{"22:23-25:0-25"}));
    EXPECT_EQ(largestDelta3, (std::vector<std::string>{"3:0-2:4-25"}));
    EXPECT_EQ(bothZero, (std::vector<std::string>{"1:0-0:0-0", "3:3-25:0-2", "5:3-3:0-25", "5:6-25:0-0",
                                                  "20:22-25:0-25+p4", "25:1-1:0-0"}));
}

} // namespace
} // namespace vulo
