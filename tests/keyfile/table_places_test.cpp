// Using a read table: a place asked for, checked and answered; a group's places; where a position in the
// table's text is. On the table of `vulo-table --start qwert --clock 08:15:00.000 --tick 3`, whose groups
// are written down here as its text and its decode index give them.
#include "generator/clock_source.h"
#include "generator/code_table.h"
#include "generator/step_random.h"
#include "generator/table_text.h"
#include "keyfile/decode_index.h"
#include "keyfile/key_file_layout.h"
#include "keyfile/table_places.h"

#include <gtest/gtest.h>

#include <climits>
#include <array>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace vulo::keyfile {
namespace {

// Tail shared by the refusals in RequestCases and FieldsCases, so a change to the ranges or their
// wording is made here once. It has to stay defined above both arrays: namespace-scope objects of
// one source file are initialized in the order of their definitions, and the arrays append this
// string while they are being built.
const std::string Ranges =
    "die Tabelle hat die Seiten 1 bis 10, die Zeilen 1 bis 50 und die Spalten 1 bis 10";

// Builds the table on the first call and hands out the same string afterwards, so the tests share
// one generation run. The groups written down in LookupCases and PositionCases hold only for these
// inputs; another start group, clock time or step needs new expectations. Callers get a reference
// to a constant, so a test that wants a damaged table edits its own copy.
const std::string& workedTableText() {
    static const std::string text = [] {
        SteppingClock clock(millisecondsSinceMidnight(8, 15, 0, 0), 3);
        TStepRandom random(clock);
        return RenderTableText(GenerateTable(*GroupFromText("qwert"), random).table);
    }();
    return text;
}

// Parses the shared text once, on first use. The text's static is finished before this one is, so
// it is also destroyed later. Being constant, the reading cannot carry a change from one test into
// the next, whatever order they run in.
const KeyFileReading& workedTable() {
    static const KeyFileReading reading = readKeyFileText(workedTableText());
    return reading;
}

// --- A place asked for ----------------------------------------------------------------------------

struct RequestCase {
    // Becomes the suffix of the generated test's name, so it has to be unique within its array and
    // made of letters, digits and underscores, as GoogleTest demands.
    const char* name;
    // Its presence chooses the overload under test: the one taking a single string, or the one
    // taking three integers.
    std::optional<std::string> typed; // else `numbers`, as separate fields give them
    // Left as {} in the typed cases, where the test does not read it.
    GroupPlace numbers;
    // Empty in exactly the rows that carry a refusal, so a row expects either a place or a reason.
    std::optional<GroupPlace> place;
    // Compared in full, including the quoted input and the tail from Ranges.
    std::string refusal;
};

// Two kinds of refusal are kept apart. Input that reads as three numbers is told which of them do
// not exist: "0,12,0" names Seite 0 and Spalte 0 and leaves out the valid row 12. Input of another
// shape is quoted back whole. Spaces around a number are accepted, but a tab is not, and it
// appears in the message as the four visible characters \x09. A minus sign makes typed input
// malformed, while the integer overload takes -1 as a number and refuses it as out of range.
const RequestCase RequestCases[] = {
    {"typed", "3,12,4", {}, GroupPlace{3, 12, 4}, ""},
    {"typed_with_spaces_around_every_number", " 3 , 12 , 4 ", {}, GroupPlace{3, 12, 4}, ""},
    {"typed_with_spaces_after_the_commas", "3, 12, 4", {}, GroupPlace{3, 12, 4}, ""},
    {"typed_with_leading_zeros", "03,012,4", {}, GroupPlace{3, 12, 4}, ""},
    {"typed_first_place", "1,1,1", {}, GroupPlace{1, 1, 1}, ""},
    {"typed_last_place", "10,50,10", {}, GroupPlace{10, 50, 10}, ""},
    {"typed_page_0", "0,12,4", {}, std::nullopt, "Seite 0 gibt es nicht; " + Ranges},
    {"typed_page_11", "11,12,4", {}, std::nullopt, "Seite 11 gibt es nicht; " + Ranges},
    {"typed_row_0", "3,0,4", {}, std::nullopt, "Zeile 0 gibt es nicht; " + Ranges},
    {"typed_row_51", "3,51,4", {}, std::nullopt, "Zeile 51 gibt es nicht; " + Ranges},
    {"typed_column_0", "3,12,0", {}, std::nullopt, "Spalte 0 gibt es nicht; " + Ranges},
    {"typed_column_11", "3,12,11", {}, std::nullopt, "Spalte 11 gibt es nicht; " + Ranges},
    {"typed_two_out_of_range", "0,12,0", {}, std::nullopt, "Seite 0 und Spalte 0 gibt es nicht; " + Ranges},
    {"typed_all_out_of_range",
     "11,51,11",
     {},
     std::nullopt,
     "Seite 11, Zeile 51 und Spalte 11 gibt es nicht; " + Ranges},
    {"nothing_typed",
     "",
     {},
     std::nullopt,
     "„“ ist keine Stelle aus Seite, Zeile und Spalte wie 3,12,4; " + Ranges},
    {"spaces_alone",
     "   ",
     {},
     std::nullopt,
     "„   “ ist keine Stelle aus Seite, Zeile und Spalte wie 3,12,4; " + Ranges},
    {"two_numbers",
     "3,12",
     {},
     std::nullopt,
     "„3,12“ ist keine Stelle aus Seite, Zeile und Spalte wie 3,12,4; " + Ranges},
    {"four_numbers",
     "3,12,4,5",
     {},
     std::nullopt,
     "„3,12,4,5“ ist keine Stelle aus Seite, Zeile und Spalte wie 3,12,4; " + Ranges},
    {"a_comma_at_the_end",
     "3,12,4,",
     {},
     std::nullopt,
     "„3,12,4,“ ist keine Stelle aus Seite, Zeile und Spalte wie 3,12,4; " + Ranges},
    {"a_comma_at_the_start",
     ",3,12,4",
     {},
     std::nullopt,
     "„,3,12,4“ ist keine Stelle aus Seite, Zeile und Spalte wie 3,12,4; " + Ranges},
    {"an_empty_number",
     "3,,4",
     {},
     std::nullopt,
     "„3,,4“ ist keine Stelle aus Seite, Zeile und Spalte wie 3,12,4; " + Ranges},
    {"semicolons",
     "3;12;4",
     {},
     std::nullopt,
     "„3;12;4“ ist keine Stelle aus Seite, Zeile und Spalte wie 3,12,4; " + Ranges},
    {"spaces_instead_of_commas",
     "3 12 4",
     {},
     std::nullopt,
     "„3 12 4“ ist keine Stelle aus Seite, Zeile und Spalte wie 3,12,4; " + Ranges},
    {"a_space_inside_a_number",
     "3,1 2,4",
     {},
     std::nullopt,
     "„3,1 2,4“ ist keine Stelle aus Seite, Zeile und Spalte wie 3,12,4; " + Ranges},
    {"letters",
     "a,b,c",
     {},
     std::nullopt,
     "„a,b,c“ ist keine Stelle aus Seite, Zeile und Spalte wie 3,12,4; " + Ranges},
    {"a_minus_sign",
     "-3,12,4",
     {},
     std::nullopt,
     "„-3,12,4“ ist keine Stelle aus Seite, Zeile und Spalte wie 3,12,4; " + Ranges},
    {"a_plus_sign",
     "+3,12,4",
     {},
     std::nullopt,
     "„+3,12,4“ ist keine Stelle aus Seite, Zeile und Spalte wie 3,12,4; " + Ranges},
    {"a_tab_before",
     "\t3,12,4",
     {},
     std::nullopt,
     "„\\x093,12,4“ ist keine Stelle aus Seite, Zeile und Spalte wie 3,12,4; " + Ranges},
    {"a_number_too_large_for_any_count",
     "99999999999,1,1",
     {},
     std::nullopt,
     "„99999999999,1,1“ ist keine Stelle aus Seite, Zeile und Spalte wie 3,12,4; " + Ranges},
    {"numbers", std::nullopt, {3, 12, 4}, GroupPlace{3, 12, 4}, ""},
    {"numbers_last_place", std::nullopt, {10, 50, 10}, GroupPlace{10, 50, 10}, ""},
    {"numbers_negative_page", std::nullopt, {-1, 12, 4}, std::nullopt, "Seite -1 gibt es nicht; " + Ranges},
    {"numbers_row_51", std::nullopt, {3, 51, 4}, std::nullopt, "Zeile 51 gibt es nicht; " + Ranges},
    {"numbers_largest_column",
     std::nullopt,
     {3, 12, INT_MAX},
     std::nullopt,
     "Spalte 2147483647 gibt es nicht; " + Ranges},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RequestCase. Without it a failure would print the parameter as raw bytes.
void PrintTo(const RequestCase& c, std::ostream* out) {
    *out << c.name;
}

class RequestedPlaceOf : public testing::TestWithParam<RequestCase> {};

// Place and refusal are both compared for every row, so an accepted place must come with an empty
// refusal, and a refused one must not leave a place behind.
TEST_P(RequestedPlaceOf, isThePlaceOrARefusalNamingTheRanges) {
    const RequestCase& c = GetParam();
    // Both branches give the same result type, which lets one body check the two overloads.
    const RequestedPlace requested =
        c.typed ? requestedPlace(*c.typed) : requestedPlace(c.numbers.page, c.numbers.row, c.numbers.column);
    EXPECT_EQ(requested.place, c.place);
    EXPECT_EQ(requested.refusal, c.refusal);
}

// The lambda replaces GoogleTest's running index with the case name, so one row can be picked by a
// filter and keeps its test name when rows are added above it.
INSTANTIATE_TEST_SUITE_P(Places, RequestedPlaceOf, testing::ValuesIn(RequestCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- A place typed into three fields ----------------------------------------------------------------

struct FieldsCase {
    // Unique within FieldsCases for the same reason as in RequestCase: it ends up in the test
    // name.
    const char* name;
    std::array<std::string, 3> fields; // Seite, Zeile, Spalte as typed
    std::optional<GroupPlace> place;
    std::string refusal;
    // Index into `fields` of the first field refused, or -1 when the place is accepted. With "3",
    // "51", "0" the row and the column are both out of range and both are named in the refusal,
    // yet the index is 1, for the row.
    int refusedField;
};

// A field fails in one of three ways: it is empty or only spaces ("fehlt"), it is not a number
// ("ist keine Zahl"), or it is a number outside the ranges ("gibt es nicht"). With "3", "abc", ""
// only the row is reported although the column is empty too. A value past INT_MAX still counts as
// a number here, unlike 99999999999 in RequestCases, and its digits are echoed. Ten thousand
// digits are cut to the first 28, an ellipsis and the last 28, which keeps the message short.
const FieldsCase FieldsCases[] = {
    {"three_numbers", {"3", "12", "4"}, GroupPlace{3, 12, 4}, "", -1},
    {"spaces_and_leading_zeros", {" 03 ", "012", "4 "}, GroupPlace{3, 12, 4}, "", -1},
    {"last_place", {"10", "50", "10"}, GroupPlace{10, 50, 10}, "", -1},
    {"page_empty", {"", "12", "4"}, std::nullopt, "Seite fehlt; " + Ranges, 0},
    {"page_only_spaces", {"  ", "12", "4"}, std::nullopt, "Seite fehlt; " + Ranges, 0},
    {"column_empty_after_a_refused_row", {"3", "abc", ""}, std::nullopt,
     "„abc“ ist keine Zahl für die Zeile; " + Ranges, 1},
    {"minus_one", {"-1", "12", "4"}, std::nullopt, "„-1“ ist keine Zahl für die Seite; " + Ranges, 0},
    {"full_width_digit", {"３", "12", "4"}, std::nullopt, "„３“ ist keine Zahl für die Seite; " + Ranges, 0},
    {"a_whole_place_in_one_field", {"3,12,4", "12", "4"}, std::nullopt,
     "„3,12,4“ ist keine Zahl für die Seite; " + Ranges, 0},
    {"past_what_an_int_holds", {"2147483648", "12", "4"}, std::nullopt,
     "Seite 2147483648 gibt es nicht; " + Ranges, 0},
    {"ten_thousand_digits", {std::string(10000, '7'), "12", "4"}, std::nullopt,
     "Seite " + std::string(28, '7') + "…" + std::string(28, '7') + " gibt es nicht; " + Ranges, 0},
    {"row_and_column_out_of_range", {"3", "51", "0"}, std::nullopt,
     "Zeile 51 und Spalte 0 gibt es nicht; " + Ranges, 1},
};

void PrintTo(const FieldsCase& c, std::ostream* out) {
    *out << c.name;
}

class RequestedPlaceFromFields : public testing::TestWithParam<FieldsCase> {};

// The overload with three strings returns the same place and refusal pair as the others, wrapped
// together with the index of the refused field.
TEST_P(RequestedPlaceFromFields, takesEachFieldWholeOrRefusesItWhole) {
    const FieldsCase& c = GetParam();
    const RequestedFields requested = requestedPlace(c.fields[0], c.fields[1], c.fields[2]);
    EXPECT_EQ(requested.requested.place, c.place);
    EXPECT_EQ(requested.requested.refusal, c.refusal);
    EXPECT_EQ(requested.refusedField, c.refusedField);
}

INSTANTIATE_TEST_SUITE_P(Places, RequestedPlaceFromFields, testing::ValuesIn(FieldsCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- From a place to its group and back -----------------------------------------------------------

struct LookupCase {
    const char* name;
    GroupPlace place;
    // Also serves as the flag for a missing place: the test takes an empty string to mean that
    // groupAt must return nothing.
    std::string shown; // empty when the table has no such place
    // Same wording as `shown`, but with the group's letters set apart by spaces.
    std::string spoken;
    // In table order, since the vectors are compared element by element: rzzxx lists page 3 before
    // page 7 even when the lookup started from page 7. The rows without a place leave it empty,
    // and it is not compared there.
    std::vector<GroupPlace> placesOfItsGroup;
};

// The first and last places of the pages show that counting rolls over correctly from column to
// row to page. The six missing places at the end each have one number just outside its range. In a
// plain running count of 10 columns and 50 rows, {2, 1, 0} would give 500 + 0 - 1 = 499, the last
// group of page 1, and {1, 50, 11} would give 490 + 10 = 500, the first group of page 2. So each
// number has to be checked by itself, not just the resulting index.
const LookupCase LookupCases[] = {
    {"first_place",
     {1, 1, 1},
     "Seite 1, Zeile 1, Spalte 1: qwgry",
     "Seite 1, Zeile 1, Spalte 1: q w g r y",
     {{1, 1, 1}}},
    {"second_column",
     {1, 1, 2},
     "Seite 1, Zeile 1, Spalte 2: qzapx",
     "Seite 1, Zeile 1, Spalte 2: q z a p x",
     {{1, 1, 2}}},
    {"end_of_row_1",
     {1, 1, 10},
     "Seite 1, Zeile 1, Spalte 10: qpeoi",
     "Seite 1, Zeile 1, Spalte 10: q p e o i",
     {{1, 1, 10}}},
    {"page_1_row_50_column_1",
     {1, 50, 1},
     "Seite 1, Zeile 50, Spalte 1: qzzoa",
     "Seite 1, Zeile 50, Spalte 1: q z z o a",
     {{1, 50, 1}}},
    {"end_of_page_1",
     {1, 50, 10},
     "Seite 1, Zeile 50, Spalte 10: qwbhg",
     "Seite 1, Zeile 50, Spalte 10: q w b h g",
     {{1, 50, 10}}},
    {"start_of_page_2",
     {2, 1, 1},
     "Seite 2, Zeile 1, Spalte 1: qwfrm",
     "Seite 2, Zeile 1, Spalte 1: q w f r m",
     {{2, 1, 1}}},
    {"end_of_page_2",
     {2, 50, 10},
     "Seite 2, Zeile 50, Spalte 10: rcrgs",
     "Seite 2, Zeile 50, Spalte 10: r c r g s",
     {{2, 50, 10}}},
    {"start_of_page_3",
     {3, 1, 1},
     "Seite 3, Zeile 1, Spalte 1: rctqa",
     "Seite 3, Zeile 1, Spalte 1: r c t q a",
     {{3, 1, 1}}},
    {"end_of_page_3",
     {3, 50, 10},
     "Seite 3, Zeile 50, Spalte 10: rankc",
     "Seite 3, Zeile 50, Spalte 10: r a n k c",
     {{3, 50, 10}}},
    {"start_of_page_4",
     {4, 1, 1},
     "Seite 4, Zeile 1, Spalte 1: raqwm",
     "Seite 4, Zeile 1, Spalte 1: r a q w m",
     {{4, 1, 1}}},
    {"end_of_page_4",
     {4, 50, 10},
     "Seite 4, Zeile 50, Spalte 10: rmncn",
     "Seite 4, Zeile 50, Spalte 10: r m n c n",
     {{4, 50, 10}}},
    {"start_of_page_5",
     {5, 1, 1},
     "Seite 5, Zeile 1, Spalte 1: rmooz",
     "Seite 5, Zeile 1, Spalte 1: r m o o z",
     {{5, 1, 1}}},
    {"end_of_page_5",
     {5, 50, 10},
     "Seite 5, Zeile 50, Spalte 10: rvrgv",
     "Seite 5, Zeile 50, Spalte 10: r v r g v",
     {{5, 50, 10}}},
    {"start_of_page_6",
     {6, 1, 1},
     "Seite 6, Zeile 1, Spalte 1: rvtgj",
     "Seite 6, Zeile 1, Spalte 1: r v t g j",
     {{6, 1, 1}}},
    {"end_of_page_6",
     {6, 50, 10},
     "Seite 6, Zeile 50, Spalte 10: rvkwc",
     "Seite 6, Zeile 50, Spalte 10: r v k w c",
     {{6, 50, 10}}},
    {"start_of_page_7",
     {7, 1, 1},
     "Seite 7, Zeile 1, Spalte 1: rvmms",
     "Seite 7, Zeile 1, Spalte 1: r v m m s",
     {{7, 1, 1}}},
    {"end_of_page_7",
     {7, 50, 10},
     "Seite 7, Zeile 50, Spalte 10: rzmvk",
     "Seite 7, Zeile 50, Spalte 10: r z m v k",
     {{7, 50, 10}}},
    {"start_of_page_8",
     {8, 1, 1},
     "Seite 8, Zeile 1, Spalte 1: rzonb",
     "Seite 8, Zeile 1, Spalte 1: r z o n b",
     {{8, 1, 1}}},
    {"end_of_page_8",
     {8, 50, 10},
     "Seite 8, Zeile 50, Spalte 10: rfrsp",
     "Seite 8, Zeile 50, Spalte 10: r f r s p",
     {{8, 50, 10}}},
    {"start_of_page_9",
     {9, 1, 1},
     "Seite 9, Zeile 1, Spalte 1: rftki",
     "Seite 9, Zeile 1, Spalte 1: r f t k i",
     {{9, 1, 1}}},
    {"end_of_page_9",
     {9, 50, 10},
     "Seite 9, Zeile 50, Spalte 10: rhkvu",
     "Seite 9, Zeile 50, Spalte 10: r h k v u",
     {{9, 50, 10}}},
    {"start_of_page_10",
     {10, 1, 1},
     "Seite 10, Zeile 1, Spalte 1: rhmrp",
     "Seite 10, Zeile 1, Spalte 1: r h m r p",
     {{10, 1, 1}}},
    {"last_place",
     {10, 50, 10},
     "Seite 10, Zeile 50, Spalte 10: rhkhw",
     "Seite 10, Zeile 50, Spalte 10: r h k h w",
     {{10, 50, 10}}},
    // As the index lists them: "qaaak  1 28  2", "rzzrp 10 49  7", "rzzxx* 3 33 10", "rzzxx* 7 26  2".
    {"first_in_the_index",
     {1, 28, 2},
     "Seite 1, Zeile 28, Spalte 2: qaaak",
     "Seite 1, Zeile 28, Spalte 2: q a a a k",
     {{1, 28, 2}}},
    {"inside_page_10",
     {10, 49, 7},
     "Seite 10, Zeile 49, Spalte 7: rzzrp",
     "Seite 10, Zeile 49, Spalte 7: r z z r p",
     {{10, 49, 7}}},
    {"a_repeated_group_first",
     {3, 33, 10},
     "Seite 3, Zeile 33, Spalte 10: rzzxx",
     "Seite 3, Zeile 33, Spalte 10: r z z x x",
     {{3, 33, 10}, {7, 26, 2}}},
    {"a_repeated_group_second",
     {7, 26, 2},
     "Seite 7, Zeile 26, Spalte 2: rzzxx",
     "Seite 7, Zeile 26, Spalte 2: r z z x x",
     {{3, 33, 10}, {7, 26, 2}}},
    {"page_0", {0, 1, 1}, "", "", {}},
    {"page_11", {11, 1, 1}, "", "", {}},
    {"row_0", {1, 0, 1}, "", "", {}},
    {"row_51", {1, 51, 1}, "", "", {}},
    {"column_0", {2, 1, 0}, "", "", {}},
    {"column_11", {1, 50, 11}, "", "", {}},
};

void PrintTo(const LookupCase& c, std::ostream* out) {
    *out << c.name;
}

class GroupAtAPlace : public testing::TestWithParam<LookupCase> {};

// Goes the whole way round: from a place to its group, from the group to its two texts, and from
// the group's letters back to the places where it stands.
TEST_P(GroupAtAPlace, isAnsweredShownAndSpokenAndFoundBackAtItsPlaces) {
    const LookupCase& c = GetParam();
    // Stops here if the generated text does not parse, since the failures that followed would
    // blame the lookup instead.
    ASSERT_TRUE(workedTable().wellFormed());
    const std::optional<PlacedGroup> group = groupAt(workedTable(), c.place);
    // An assertion rather than an expectation, because the code below dereferences `group` and
    // relies on its presence having been settled.
    ASSERT_EQ(group.has_value(), !c.shown.empty());
    // The six missing places end here as passed; they have nothing further to compare.
    if (!group) {
        return;
    }
    EXPECT_EQ(group->place, c.place);
    EXPECT_EQ(placeAnswerShown(*group), c.shown);
    EXPECT_EQ(placeAnswerSpoken(*group), c.spoken);
    // Searches by the letters just found, not by a literal, so a repeated group must give both of
    // its places from either starting point.
    EXPECT_EQ(placesOfGroup(workedTable(), group->text()), c.placesOfItsGroup);
}

INSTANTIATE_TEST_SUITE_P(Places, GroupAtAPlace, testing::ValuesIn(LookupCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Every entry of the decode index, read back here from its fixed widths, is the group at its place, and a
// group marked "*" is one that stands at more than one place.
TEST(GroupAtAPlace, agreesWithEveryEntryOfTheDecodeIndex) {
    // Built from the same groups that groupAt reads, so index and lookup are compared on one
    // table.
    const std::string index = decodeIndexOf(workedTable().groups);
    std::size_t entries = 0;
    // The inner search finds the end of the first heading line, the outer one starts just behind
    // it and finds the end of the second, and the final + 2 steps over that line break to the
    // first line of entries.
    std::size_t from = index.find("\r\n", index.find("\r\n") + 2) + 2; // after the two heading lines
    // `end` gets its value in the condition, before the body or the step uses it. A line is read
    // only if it ends in a line break; text after the last break would be left out and show up in
    // the final count.
    for (std::size_t end; (end = index.find("\r\n", from)) != std::string::npos; from = end + 2) {
        const std::string line = index.substr(from, end - from);
        // An entry is 14 characters wide and one character separates it from the next, hence the
        // stride of 15. The last entry of a line needs no separator: four entries take 59
        // characters, and the fourth starts at 45 and ends exactly at 59. An empty line yields no
        // entries.
        for (std::size_t at = 0; at + 14 <= line.size(); at += 15, ++entries) {
            const std::string entry = line.substr(at, 14);
            // Columns 0 to 4 hold the group, 5 the mark, 6 and 7 the page, 8 to 10 the row and 11
            // to 13 the column. "rzzxx* 3 33 10" splits into " 3", " 33" and " 10"; std::stoi
            // skips the leading spaces, giving {3, 33, 10}.
            const GroupPlace place{std::stoi(entry.substr(6, 2)), std::stoi(entry.substr(8, 3)),
                                   std::stoi(entry.substr(11, 3))};
            const std::optional<PlacedGroup> group = groupAt(workedTable(), place);
            // Assertions end the test at the first wrong entry and print it, rather than reporting
            // up to thousands of follow-on failures.
            ASSERT_TRUE(group) << entry;
            ASSERT_EQ(group->text(), entry.substr(0, 5)) << entry;
            // Checks both directions at once: a marked entry must have several places, and an
            // unmarked one must have exactly one or none.
            ASSERT_EQ(placesOfGroup(workedTable(), entry.substr(0, 5)).size() > 1, entry[5] == '*') << entry;
        }
    }
    // 10 pages of 50 rows of 10 columns. Without this count the test would also pass if the loops
    // had read nothing, for instance after a change to the headings or line breaks.
    EXPECT_EQ(entries, 5000u);
}

// One bad character takes away the whole table, not just the group it stands in.
TEST(GroupAtAPlace, isNothingInATextThatIsNoTable) {
    std::string changed = workedTableText();
    // Offset 11 is the empty first line's break (2) plus "Seite 1" (7) and its break (2).
    changed[11] = '#'; // the first letter of Seite 1, Zeile 1, Spalte 1
    const KeyFileReading reading = readKeyFileText(changed);
    // Asks for the neighbour of the damaged group, whose own letters are untouched.
    EXPECT_FALSE(groupAt(reading, {1, 1, 2}));
    // qzapx is what stands at that place in the undamaged table, so the search by letters has to
    // come back empty as well.
    EXPECT_TRUE(placesOfGroup(reading, "qzapx").empty());
}

// --- Where a position in the table's text is ------------------------------------------------------

struct PositionCase {
    const char* name;
    int line;   // counted from 0
    // Groups start every 6 characters, five letters and a space, so column 10 starts at 54 and the
    // row ends at 59. The position right after a group still belongs to it: 5 is column 1 and 6 is
    // column 2.
    int offset; // characters before the position in its line
    std::string expected;
    // One further line break leaves the text a table, as a key file has it; anything more, such as
    // "\r\nmehr", does not.
    std::string suffix = ""; // after the table text
    // Counted in the whole text, unlike `offset`. A row is 59 characters plus its break, so page 1
    // ends at 11 + 50 * 61 = 3061, where the empty line before page 2 starts; its header is 2
    // further on. In the first row, 16 is the space after the first group and 70 the line break.
    int changeAt = -1;       // where `was` stands in the text and is replaced by `now`; -1 for nowhere
    std::string was = "";
    std::string now = "";
    // When set, `suffix` is ignored too.
    bool emptyText = false; // no table text at all, as in a pane before the first table
};

// The members after `expected` have defaults, so plain positions need only four values. Within a
// header or an empty line the offset makes no difference to the answer.
const PositionCase PositionCases[] = {
    {"empty_line_before_page_1", 0, 0, "Leerzeile vor Seite 1"},
    {"header_of_page_1", 1, 3, "Seite 1, Kopfzeile"},
    {"first_place", 2, 0, "Seite 1, Zeile 1, Spalte 1: qwgry"},
    {"inside_the_first_group", 2, 3, "Seite 1, Zeile 1, Spalte 1: qwgry"},
    {"right_after_the_first_group", 2, 5, "Seite 1, Zeile 1, Spalte 1: qwgry"},
    {"start_of_the_second_group", 2, 6, "Seite 1, Zeile 1, Spalte 2: qzapx"},
    {"right_after_group_9", 2, 53, "Seite 1, Zeile 1, Spalte 9: qmymp"},
    {"start_of_group_10", 2, 54, "Seite 1, Zeile 1, Spalte 10: qpeoi"},
    {"end_of_row_1", 2, 59, "Seite 1, Zeile 1, Spalte 10: qpeoi"},
    {"row_37_column_10", 38, 57, "Seite 1, Zeile 37, Spalte 10: qtkpo"},
    {"end_of_page_1", 51, 59, "Seite 1, Zeile 50, Spalte 10: qwbhg"},
    {"empty_line_before_page_2", 52, 0, "Leerzeile vor Seite 2"},
    {"header_of_page_2", 53, 7, "Seite 2, Kopfzeile"},
    {"start_of_page_2", 54, 0, "Seite 2, Zeile 1, Spalte 1: qwfrm"},
    {"end_of_page_2", 103, 59, "Seite 2, Zeile 50, Spalte 10: rcrgs"},
    {"empty_line_before_page_3", 104, 0, "Leerzeile vor Seite 3"},
    {"header_of_page_3", 105, 0, "Seite 3, Kopfzeile"},
    {"start_of_page_3", 106, 0, "Seite 3, Zeile 1, Spalte 1: rctqa"},
    {"end_of_page_3", 155, 59, "Seite 3, Zeile 50, Spalte 10: rankc"},
    {"empty_line_before_page_4", 156, 0, "Leerzeile vor Seite 4"},
    {"header_of_page_4", 157, 0, "Seite 4, Kopfzeile"},
    {"start_of_page_4", 158, 0, "Seite 4, Zeile 1, Spalte 1: raqwm"},
    {"end_of_page_4", 207, 59, "Seite 4, Zeile 50, Spalte 10: rmncn"},
    {"empty_line_before_page_5", 208, 0, "Leerzeile vor Seite 5"},
    {"header_of_page_5", 209, 0, "Seite 5, Kopfzeile"},
    {"start_of_page_5", 210, 0, "Seite 5, Zeile 1, Spalte 1: rmooz"},
    {"end_of_page_5", 259, 59, "Seite 5, Zeile 50, Spalte 10: rvrgv"},
    {"empty_line_before_page_6", 260, 0, "Leerzeile vor Seite 6"},
    {"header_of_page_6", 261, 0, "Seite 6, Kopfzeile"},
    {"start_of_page_6", 262, 0, "Seite 6, Zeile 1, Spalte 1: rvtgj"},
    {"end_of_page_6", 311, 59, "Seite 6, Zeile 50, Spalte 10: rvkwc"},
    {"empty_line_before_page_7", 312, 0, "Leerzeile vor Seite 7"},
    {"header_of_page_7", 313, 0, "Seite 7, Kopfzeile"},
    {"start_of_page_7", 314, 0, "Seite 7, Zeile 1, Spalte 1: rvmms"},
    {"end_of_page_7", 363, 59, "Seite 7, Zeile 50, Spalte 10: rzmvk"},
    {"empty_line_before_page_8", 364, 0, "Leerzeile vor Seite 8"},
    {"header_of_page_8", 365, 0, "Seite 8, Kopfzeile"},
    {"start_of_page_8", 366, 0, "Seite 8, Zeile 1, Spalte 1: rzonb"},
    {"end_of_page_8", 415, 59, "Seite 8, Zeile 50, Spalte 10: rfrsp"},
    {"empty_line_before_page_9", 416, 0, "Leerzeile vor Seite 9"},
    {"header_of_page_9", 417, 0, "Seite 9, Kopfzeile"},
    {"start_of_page_9", 418, 0, "Seite 9, Zeile 1, Spalte 1: rftki"},
    {"end_of_page_9", 467, 59, "Seite 9, Zeile 50, Spalte 10: rhkvu"},
    {"empty_line_before_page_10", 468, 0, "Leerzeile vor Seite 10"},
    {"header_of_page_10", 469, 8, "Seite 10, Kopfzeile"},
    {"start_of_page_10", 470, 0, "Seite 10, Zeile 1, Spalte 1: rhmrp"},
    {"last_row_first_column", 519, 0, "Seite 10, Zeile 50, Spalte 1: rhnon"},
    {"last_place", 519, 59, "Seite 10, Zeile 50, Spalte 10: rhkhw"},
    {"the_empty_line_after_the_table", 520, 0, "Leerzeile nach der Tabelle"},
    {"the_key_files_last_empty_line", 521, 0, "Leerzeile nach der Tabelle", "\r\n"},
    {"last_place_of_a_key_file", 519, 59, "Seite 10, Zeile 50, Spalte 10: rhkhw", "\r\n"},
    // Positions a caret cannot have count as the nearest one it can.
    {"before_the_first_line", -1, 0, "Leerzeile vor Seite 1"},
    {"before_the_start_of_a_row", 2, -4, "Seite 1, Zeile 1, Spalte 1: qwgry"},
    {"past_the_end_of_a_row", 2, 400, "Seite 1, Zeile 1, Spalte 10: qpeoi"},
    {"far_past_the_last_line", 100000, 0, "Leerzeile nach der Tabelle"},
    // A group typed over with other letters is still a table, and the position names what stands there now.
    {"a_group_typed_over", 2, 0, "Seite 1, Zeile 1, Spalte 1: hghfv", "", 11, "qwgry", "hghfv"},
    {"a_group_typed_over_elsewhere", 38, 57, "Seite 1, Zeile 37, Spalte 10: qtkpo", "", 11, "qwgry", "hghfv"},
    // A text that is no longer a table has no places, on any line.
    {"a_letter_made_a_digit", 38, 57, "keine VULO-Tabelle", "", 11, "q", "1"},
    {"a_header_in_lower_case", 53, 0, "keine VULO-Tabelle", "", 3061 + 2, "S", "s"},
    {"a_space_doubled", 2, 0, "keine VULO-Tabelle", "", 16, " ", "  "},
    {"a_line_joined_to_the_next", 2, 0, "keine VULO-Tabelle", "", 70, "\r\n", ""},
    {"text_after_the_table", 2, 0, "keine VULO-Tabelle", "\r\nmehr"},
    {"an_empty_pane", 0, 0, "keine VULO-Tabelle", "", -1, "", "", true},
};

void PrintTo(const PositionCase& c, std::ostream* out) {
    *out << c.name;
}

class PositionInTheText : public testing::TestWithParam<PositionCase> {};

// Damage anywhere decides the answer for every position, so some cases ask about a line far away
// from the change.
TEST_P(PositionInTheText, isNamedByItsPlaceOrWhatItsLineIs) {
    const PositionCase& c = GetParam();
    // A fresh copy for each case; the edit below must not reach the shared text.
    std::string text = c.emptyText ? std::string() : workedTableText() + c.suffix;
    if (c.changeAt >= 0) {
        const auto at = static_cast<std::size_t>(c.changeAt);
        // If the layout moved, an edit at a stale offset could still break the table and let the
        // "keine VULO-Tabelle" cases pass for the wrong reason. Comparing the old characters first
        // rules that out.
        ASSERT_EQ(text.substr(at, c.was.size()), c.was) << "the change is made where it is meant";
        // The replacement may differ in length: doubling a space adds a character, and joining two
        // lines removes two.
        text.replace(at, c.was.size(), c.now);
    }
    // The position is worked out from the edited text itself, not from the shared reading, so a
    // group typed over is named with its new letters.
    EXPECT_EQ(tablePositionText(tablePositionAt(text, c.line, c.offset)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Positions, PositionInTheText, testing::ValuesIn(PositionCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace vulo::keyfile
