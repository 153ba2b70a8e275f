// Table generation order and the exact table text.
#include "generator/clock_source.h"
#include "generator/code_table.h"
#include "generator/step_draw_source.h"
#include "generator/table_text.h"
#include "tests/support/worked_examples.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace vulo {
namespace {

// Builds whole tables and checks their order, their text and how often the clock is read. A
// stepping source, either a random source on a test clock or a source of ready draws, moves a
// start group 5000 times; the results fill the table, the last one is returned beside it, and the
// table is rendered to text. The tests split that text into lines, replay the steps one by one, or
// reduce the text to a digest. Clocks remember their position, so each run that should match
// another needs a new clock with the same start and tick.
std::vector<std::string> splitCrLfLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    // Stops once the text is used up, so a closing CR LF doesn't add an empty line at the end. A
    // rest without CR LF is kept as a line.
    while (from < text.size()) {
        const std::size_t end = text.find("\r\n", from);
        if (end == std::string::npos) {
            lines.push_back(text.substr(from));
            break;
        }
        lines.push_back(text.substr(from, end - from));
        from = end + 2;
    }
    return lines;
}

// The clock stands still, so every step reseeds to the same value and draws the same numbers. The
// caller passes a pointer only if it also wants the last group.
std::string midnightTableText(TCodeGroup* last = nullptr) {
    FixedClock midnight(0);
    TStepRandom random(midnight);
    const GeneratedTable generated = GenerateTable(*GroupFromText("aaaaa"), random);
    if (last != nullptr) {
        *last = generated.lastGroup;
    }
    return RenderTableText(generated.table);
}

TEST(TableText, midnightTableHasTheWorkedFirstAndLastRows) {
    TCodeGroup last;
    const std::string text = midnightTableText(&last);
    ASSERT_EQ(text.size(), TableTextLength);
    ASSERT_TRUE(text.ends_with("\r\n"));
    const std::vector<std::string> lines = splitCrLfLines(text);
    ASSERT_EQ(lines.size(), 520u);

    struct Expected {
        std::size_t line;
        std::string text;
    };
    // Page p starts at line (p - 1) * 52, counted from 0: page 10 has its blank line at 468, its
    // heading at 469 and its fiftieth row at 519.
    for (const Expected& e : std::vector<Expected>{
             {0, ""},
             {1, "Seite 1"},
             {2, std::string(worked::MidnightFirstRow)},
             {52, ""},
             {53, "Seite 2"},
             {468, ""},
             {469, "Seite 10"},
             {519, std::string(worked::MidnightLastRow)},
         }) {
        EXPECT_EQ(lines[e.line], e.text) << "line " << e.line;
    }
    EXPECT_EQ(GroupText(last), worked::MidnightLastGroup);
}

TEST(TableText, everyLineHasItsLayoutAndNoTabsOrTrailingSpaces) {
    const std::vector<std::string> lines = splitCrLfLines(midnightTableText());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Each page is one blank line, one heading and 50 rows.
        const std::size_t inPage = i % 52;
        if (inPage == 0) {
            EXPECT_EQ(lines[i], "") << "line " << i;
        } else if (inPage == 1) {
            EXPECT_EQ(lines[i], "Seite " + std::to_string(i / 52 + 1)) << "line " << i;
        } else {
            // Ten groups of five letters and nine single gaps: 50 + 9 = 59.
            EXPECT_EQ(lines[i].size(), 59u) << "line " << i;
        }
        EXPECT_EQ(lines[i].find_first_of("\t\r\n"), std::string::npos) << "line " << i;
        EXPECT_FALSE(lines[i].ends_with(' ')) << "line " << i;
    }
}

TEST(GenerateTable, fillsColumnsDownwardsInStepOrder) {
    // With a millisecond tick every step differs, so a slot mix-up cannot hide behind equal groups.
    SteppingClock stepping(millisecondsSinceMidnight(9, 30, 0, 0), 1);
    TStepRandom random(stepping);
    const TCodeGroup start = *GroupFromText("qwert");
    const GeneratedTable generated = GenerateTable(start, random);

    SteppingClock again(millisecondsSinceMidnight(9, 30, 0, 0), 1);
    TStepRandom replay(again);
    TCodeGroup current = start;
    // Replays the steps and looks up where each result must be: 500 groups to a page, 50 to a
    // column. Successor 551 has n - 1 = 550, so it is at page 2, column 2, row 1. The start group
    // itself is not in the table.
    for (int n = 1; n <= GroupsPerTable; ++n) {
        current = SuccessorStep(current, replay);
        const int page = (n - 1) / 500 + 1;
        const int column = (n - 1) % 500 / 50 + 1;
        const int row = (n - 1) % 50 + 1;
        const GroupChars& stored = generated.table.at(page, column, row);
        ASSERT_EQ(std::string(stored.begin(), stored.end()), GroupText(current))
            << "successor " << n << " at page " << page << ", column " << column << ", row " << row;
    }
    EXPECT_EQ(generated.lastGroup, current);
}

TEST(GenerateTable, consecutiveCallsReseedEveryStep) {
    // A clock that moves must be read for every single step, not once per table.
    SteppingClock stepping(0, 1);
    TStepRandom random(stepping);
    GenerateTable(*GroupFromText("aaaaa"), random);
    // One reading per step uses up 0 to 4999, so the next must be 5000. Fewer or additional
    // readings would shift it.
    EXPECT_EQ(stepping.millisecondsSinceMidnightUtc(), 5000u);
}

// Whole tables on ticking clocks, reduced to a 64-bit FNV-1a digest of their text. The expected digests were
// taken from this generator once its steps matched the published rules and worked examples; they guard
// every later edit of the step, the filling order and the text against any change of result.
std::uint64_t fnv1a(const std::string& text) {
    std::uint64_t hash = 14695981039346656037u;
    for (const unsigned char c : text) {
        // FNV-1a mixes the byte in before it multiplies; the reverse order is a different hash.
        // The product is meant to wrap at 64 bits.
        hash = (hash ^ c) * 1099511628211u;
    }
    return hash;
}

struct GoldenCase {
    const char* name;
    const char* start;
    std::uint32_t firstReading;
    std::uint32_t tick;
    std::uint64_t digest;
};

void PrintTo(const GoldenCase& c, std::ostream* os) {
    *os << c.start << " from " << c.firstReading << " ms, tick " << c.tick << " ms";
}

class GoldenTable : public testing::TestWithParam<GoldenCase> {};

TEST_P(GoldenTable, textDigestIsUnchanged) {
    const GoldenCase& c = GetParam();
    SteppingClock clock(c.firstReading, c.tick);
    TStepRandom random(clock);
    const std::string text = RenderTableText(GenerateTable(*GroupFromText(c.start), random).table);
    // Hexadecimal, so the printed value can be compared directly with the digests in the list
    // below.
    EXPECT_EQ(fnv1a(text), c.digest) << std::hex << "got 0x" << fnv1a(text);
}

// The clock's own draws handed over as a draw source: the other way of filling a table must give the very
// same table.
class ClockDraws final : public StepDrawSource {
public:
    // Keeps a reference only, so the random source must outlive this object.
    explicit ClockDraws(TStepRandom& random)
        : m_random(random) {}
    TStepDraws nextDraws() override { return DrawStep(m_random); }

private:
    TStepRandom& m_random;
};

TEST_P(GoldenTable, isTheSameWithItsDrawsFromADrawSource) {
    const GoldenCase& c = GetParam();
    SteppingClock clock(c.firstReading, c.tick);
    TStepRandom random(clock);
    ClockDraws draws(random);
    const GeneratedTable generated = GenerateTable(*GroupFromText(c.start), draws);
    const std::string text = RenderTableText(generated.table);
    EXPECT_EQ(fnv1a(text), c.digest) << std::hex << "got 0x" << fnv1a(text);

    // The first clock has moved on by 5000 ticks, so the comparison run needs a new one.
    SteppingClock again(c.firstReading, c.tick);
    TStepRandom onTheClock(again);
    EXPECT_EQ(generated.lastGroup, GenerateTable(*GroupFromText(c.start), onTheClock).lastGroup);
}

// The last case starts ten seconds before midnight and covers 15 seconds: after 3334 readings it
// stands at 23:59:59.999, and the next is 2 ms past midnight. So the wrap falls inside the table.
INSTANTIATE_TEST_SUITE_P(
    TickingClocks, GoldenTable,
    testing::Values(GoldenCase{"aaaaa_1ms_from_midnight", "aaaaa", 0, 1, 0x8b1c51e9c7415d1f},
                    GoldenCase{"zzzzz_1ms_from_noon", "zzzzz", millisecondsSinceMidnight(12, 0, 0, 0), 1,
                               0x2c82526562c3a515},
                    GoldenCase{"qwert_7ms_from_morning", "qwert", millisecondsSinceMidnight(3, 14, 15, 926),
                               7, 0xcdee812fc097122e},
                    GoldenCase{"mvulo_3ms_across_midnight", "mvulo", millisecondsSinceMidnight(23, 59, 50, 0),
                               3, 0xf4340092585b91c6}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace vulo
