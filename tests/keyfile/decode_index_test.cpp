// The decode index: of a few hand-placed groups, the order, the marks and the fixed widths line by line; of a
// whole table, under its own check code.
#include "generator/clock_source.h"
#include "generator/code_table.h"
#include "generator/step_random.h"
#include "generator/table_text.h"
#include "keyfile/decode_index.h"
#include "keyfile/key_file_layout.h"
#include "tests/keyfile/hand_placed.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace vulo::keyfile {
namespace {

const std::string Code = "gzlbh rgnme";
const std::string Heading = "VULO-Index  Pruefcode gzlbh rgnme  S Seite, Z Zeile, Sp Spalte, * mehrfach";
const std::string Columns = "Gruppe S  Z Sp Gruppe S  Z Sp Gruppe S  Z Sp Gruppe S  Z Sp Gruppe S  Z Sp";

struct IndexCase {
    const char* name;
    std::vector<PlacedGroup> groups; // reading order, as a key file gives them, unless the name says not
    std::vector<std::string> lines;  // after the heading and the column headings
};

const IndexCase IndexCases[] = {
    {"no_groups", {}, {}},
    // Alphabetical from the first letter on: "azzzz" before "baaaa", "abcdd" before "abcde".
    {"one_full_line",
     {placed("edcba", {1, 1, 1}), placed("abcde", {1, 1, 2}), placed("baaaa", {1, 1, 3}),
      placed("azzzz", {4, 25, 6}), placed("abcdd", {7, 3, 9})},
     {"abcdd  7  3  9 abcde  1  1  2 azzzz  4 25  6 baaaa  1  1  3 edcba  1  1  1"}},
    // qwert at three places: the first marked for its follower, the last for the one before it, across
    // the end of a line; abcde and abcdf differ in the last letter only and are no repeat.
    {"a_group_at_three_places_across_two_lines",
     {placed("qwert", {1, 1, 1}), placed("abcde", {1, 1, 2}), placed("qwert", {1, 2, 10}),
      placed("zzzzz", {2, 13, 5}), placed("abcdf", {9, 50, 3}), placed("qwert", {10, 7, 1}),
      placed("aaaaa", {10, 50, 10})},
     {"aaaaa 10 50 10 abcde  1  1  2 abcdf  9 50  3 qwert* 1  1  1 qwert* 1  2 10",
      "qwert*10  7  1 zzzzz  2 13  5"}},
    {"a_repeat_last",
     {placed("zzzzz", {1, 1, 1}), placed("aaaaa", {1, 1, 2}), placed("zzzzz", {5, 5, 5})},
     {"aaaaa  1  1  2 zzzzz* 1  1  1 zzzzz* 5  5  5"}},
    // The places of one group in reading order, whatever order they are handed over in.
    {"a_repeat_handed_over_backwards",
     {placed("zzzzz", {5, 5, 5}), placed("aaaaa", {1, 1, 2}), placed("zzzzz", {1, 1, 1})},
     {"aaaaa  1  1  2 zzzzz* 1  1  1 zzzzz* 5  5  5"}},
    {"a_repeat_first",
     {placed("mmmmm", {3, 1, 1}), placed("bbbbb", {3, 1, 2}), placed("bbbbb", {3, 2, 1}),
      placed("ccccc", {6, 50, 10})},
     {"bbbbb* 3  1  2 bbbbb* 3  2  1 ccccc  6 50 10 mmmmm  3  1  1"}},
};

void PrintTo(const IndexCase& c, std::ostream* out) {
    *out << c.name;
}

class DecodeIndexOfGroups : public testing::TestWithParam<IndexCase> {};

TEST_P(DecodeIndexOfGroups, isSortedAndMarkedLineByLine) {
    std::string expected = Heading + "\r\n" + Columns + "\r\n";
    for (const std::string& line : GetParam().lines) {
        expected += line + "\r\n";
    }
    EXPECT_EQ(renderDecodeIndex(GetParam().groups, Code), expected);
}

// What a printer takes: every line CR LF, at most 74 characters, nothing after the last entry.
TEST_P(DecodeIndexOfGroups, keepsToThePrintedWidth) {
    const std::string index = renderDecodeIndex(GetParam().groups, Code);
    ASSERT_TRUE(index.ends_with("\r\n"));
    std::size_t lines = 0;
    for (std::size_t from = 0; from < index.size(); ++lines) {
        const std::size_t end = index.find("\r\n", from);
        ASSERT_NE(end, std::string::npos);
        const std::string line = index.substr(from, end - from);
        EXPECT_LE(line.size(), 74u) << line;
        EXPECT_FALSE(line.ends_with(' ')) << line;
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << "a lone CR or LF in " << line;
        from = end + 2;
    }
    EXPECT_EQ(lines, 2 + (GetParam().groups.size() + 4) / 5);
}

INSTANTIATE_TEST_SUITE_P(Groups, DecodeIndexOfGroups, testing::ValuesIn(IndexCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The index of a read table under its own check code, as vulo-table --index writes it and the window is to
// save and print it: the beginning and the end of the worked table's index as published.
TEST(DecodeIndexOfATable, carriesItsOwnCheckCodeAndEveryPlace) {
    SteppingClock clock(millisecondsSinceMidnight(8, 15, 0, 0), 3);
    TStepRandom random(clock);
    const KeyFileReading reading =
        readKeyFileText(RenderTableText(GenerateTable(*GroupFromText("qwert"), random).table));
    ASSERT_TRUE(reading.wellFormed());
    const std::string index = decodeIndexOf(reading.groups);
    EXPECT_TRUE(index.starts_with(
        "VULO-Index  Pruefcode ruvfc avybg  S Seite, Z Zeile, Sp Spalte, * mehrfach\r\n" + Columns + "\r\n" +
        "qaaak  1 28  2 qabny  1 29  2 qaciw  1 17  2 qadfo  1 30  2 qafaj  1 18  2\r\n"
        "qaflg  1 31  2 qagqy  1 19  2 qahhb  1 32  2 qaiiy  1 33  2 qajwq  1 20  2\r\n"))
        << index.substr(0, 400);
    EXPECT_TRUE(
        index.ends_with("\r\nrzzrp 10 49  7 rzzts  7 38 10 rzzvt  8  1 10 rzzxx* 3 33 10 rzzxx* 7 26  2\r\n"))
        << index.substr(index.size() - 200);
    EXPECT_EQ(std::count(index.begin(), index.end(), '\n'), 1002);
}

} // namespace
} // namespace vulo::keyfile
