// A whole message: its places and groups read from what a person types or pastes, each slip named by its
// number in the message; and a page of the table of `vulo-table --start qwert --clock 08:15:00.000 --tick 3`
// encoded and decoded again, its groups that stand twice named in the words both programs print.
#include "generator/clock_source.h"
#include "generator/code_table.h"
#include "generator/step_random.h"
#include "generator/table_text.h"
#include "keyfile/key_file_layout.h"
#include "keyfile/message_lookup.h"
#include "keyfile/message_wording.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace vulo::keyfile {
namespace {

using namespace std::string_literals;

// The tests feed typed text to two readers, one for places and one for groups, and pass what they
// read to a MessageTable, whose results are turned into German warnings. Two tables of cases pin
// down how text is cut into items: each row gives a text and the full list of items expected from
// it, faults included. The later tests join the halves, so that places become groups, groups
// become text again, and that text leads back to places. They share one key table, built on the
// first call here and kept until the program ends. Its content follows from a fixed start group
// and a stepped clock, which is why groups and places can be written out as literals below.
const KeyFileReading& workedTable() {
    // A local static is initialised once, so the tests that ask for the table pay for its making a
    // single time, and the reference handed out stays valid for a MessageTable built from it.
    static const KeyFileReading reading = [] {
        SteppingClock clock(millisecondsSinceMidnight(8, 15, 0, 0), 3);
        TStepRandom random(clock);
        // The table is rendered to text and read back instead of being used directly, so the
        // lookup works on what the key file reader delivers.
        return readKeyFileText(RenderTableText(GenerateTable(*GroupFromText("qwert"), random).table));
    }();
    return reading;
}

// --- Places as typed ------------------------------------------------------------------------------

struct PlaceItem {
    // The item as it stood in the text, without the spaces around it but with those inside: "  3 ,
    // 12 ,4  " is kept as "3 , 12 ,4".
    std::string typed;
    PlaceFault fault;
    // An item out of range still carries its numbers, so "3,51,4" gives {3, 51, 4} and a warning
    // can name row 51.
    GroupPlace place; // {} for an unreadable item
};

struct PlacesCase {
    const char* name;
    std::string text;
    std::vector<PlaceItem> items; // numbered 1, 2, ... in this order
    // A fault here concerns the text as a whole; the rows that set one expect no items, even where
    // a good place comes before the fault.
    MessageTextFault fault = MessageTextFault::None;
    // Offset of the offending byte, counted from 0: in "3,12,4" followed by a NUL it is 6. A text
    // that is too long leaves it at 0.
    std::size_t at = 0;
};

constexpr PlaceFault Ok = PlaceFault::None;
constexpr PlaceFault Unreadable = PlaceFault::Unreadable;
constexpr PlaceFault OutOfRange = PlaceFault::OutOfRange;

// Spaces part both numbers and places, so "3 12 4 5 1 2" is cut after three numbers, while a
// semicolon or line break ends a place early. After a slip reading goes on with the next item: "3
// 12 x 4 5 6" loses "3 12 x" and keeps "4 5 6". The literals with \x01 and \0 are split because
// the digits after them would otherwise join the escape, and the s suffix keeps the bytes behind
// the NUL. The last two rows stand on either side of the limit: LongestMessageText - 5 spaces and
// five characters just fit, one space more does not.
const PlacesCase PlacesCases[] = {
    {"commas", "3,12,4", {{"3,12,4", Ok, {3, 12, 4}}}},
    {"slashes", "3/12/4", {{"3/12/4", Ok, {3, 12, 4}}}},
    {"spaces", "3 12 4", {{"3 12 4", Ok, {3, 12, 4}}}},
    {"tabs_as_spaces", "3\t12\t4", {{"3\t12\t4", Ok, {3, 12, 4}}}},
    {"spaces_around_commas", "  3 , 12 ,4  ", {{"3 , 12 ,4", Ok, {3, 12, 4}}}},
    {"spaces_around_slashes", "3/ 12 /4", {{"3/ 12 /4", Ok, {3, 12, 4}}}},
    {"leading_zeros", "03,012,04", {{"03,012,04", Ok, {3, 12, 4}}}},
    {"every_form_and_every_separator",
     "3,12,4 5/1/2;6 7 8\n9,9,9\r\n10/50/10 ; 1 1 1",
     {{"3,12,4", Ok, {3, 12, 4}},
      {"5/1/2", Ok, {5, 1, 2}},
      {"6 7 8", Ok, {6, 7, 8}},
      {"9,9,9", Ok, {9, 9, 9}},
      {"10/50/10", Ok, {10, 50, 10}},
      {"1 1 1", Ok, {1, 1, 1}}}},
    {"places_of_spaces_in_a_row", "3 12 4 5 1 2", {{"3 12 4", Ok, {3, 12, 4}}, {"5 1 2", Ok, {5, 1, 2}}}},
    {"nothing", "", {}},
    {"separators_alone", " ;;\r\n\n; ", {}},
    {"out_of_range", "3,51,4", {{"3,51,4", OutOfRange, {3, 51, 4}}}},
    {"all_out_of_range", "0/0/11", {{"0/0/11", OutOfRange, {0, 0, 11}}}},
    {"two_numbers_at_the_end", "3,12", {{"3,12", Unreadable, {}}}},
    {"two_numbers_before_a_semicolon", "3,12;5,1,2", {{"3,12", Unreadable, {}}, {"5,1,2", Ok, {5, 1, 2}}}},
    {"a_line_break_ends_a_place", "3 12\n4", {{"3 12", Unreadable, {}}, {"4", Unreadable, {}}}},
    {"a_word_in_between",
     "3,12,4;x;5,1,2",
     {{"3,12,4", Ok, {3, 12, 4}}, {"x", Unreadable, {}}, {"5,1,2", Ok, {5, 1, 2}}}},
    {"a_slip_costs_one_item", "3 12 x 4 5 6", {{"3 12 x", Unreadable, {}}, {"4 5 6", Ok, {4, 5, 6}}}},
    {"a_comma_and_a_slash", "3,12/4 1,1,1", {{"3,12/4", Unreadable, {}}, {"1,1,1", Ok, {1, 1, 1}}}},
    {"four_numbers", "3,12,4,5 1,1,1", {{"3,12,4,5", Unreadable, {}}, {"1,1,1", Ok, {1, 1, 1}}}},
    {"a_letter_after_the_place", "3,12,4x", {{"3,12,4x", Unreadable, {}}}},
    {"a_comma_left_open", "3, 12, ", {{"3, 12,", Unreadable, {}}}},
    {"a_minus_sign", "-3,12,4", {{"-3,12,4", Unreadable, {}}}},
    {"a_plus_sign", "+3,12,4", {{"+3,12,4", Unreadable, {}}}},
    {"a_number_too_large_for_any_count", "99999999999,1,1", {{"99999999999,1,1", Unreadable, {}}}},
    {"a_control_character",
     "3,\x01"
     "12,4",
     {{"3,\x01"
       "12,4",
       Unreadable,
       {}}}},
    {"a_nul_byte",
     "3,12,4\0"
     "5,1,2"s,
     {},
     MessageTextFault::NulByte,
     6},
    {"as_long_as_a_message_may_be",
     std::string(LongestMessageText - 5, ' ') + "1,1,1",
     {{"1,1,1", Ok, {1, 1, 1}}}},
    {"longer_than_a_message_may_be",
     std::string(LongestMessageText - 4, ' ') + "1,1,1",
     {},
     MessageTextFault::TooLong},
};

// GoogleTest finds this overload through the namespace of PlacesCase and prints the row's name
// when a case fails.
void PrintTo(const PlacesCase& c, std::ostream* out) {
    *out << c.name;
}

class MessagePlaces : public testing::TestWithParam<PlacesCase> {};

TEST_P(MessagePlaces, areReadInOrderAndEachSlipIsOneItemNamedByItsNumber) {
    const PlacesCase& c = GetParam();
    const TypedPlaces read = readMessagePlaces(c.text);
    EXPECT_EQ(read.fault, c.fault);
    EXPECT_EQ(read.at, c.at);
    // Asserted, not merely expected, since the loop indexes both lists by the expected size and
    // would run past the end of a shorter result.
    ASSERT_EQ(read.places.size(), c.items.size());
    for (std::size_t i = 0; i < c.items.size(); ++i) {
        SCOPED_TRACE("item " + std::to_string(i + 1));
        // Positions start at 1 and count unreadable items too: in "3,12,4;x;5,1,2" the last place
        // is number 3.
        EXPECT_EQ(read.places[i].position, static_cast<int>(i) + 1);
        EXPECT_EQ(read.places[i].typed, c.items[i].typed);
        EXPECT_EQ(read.places[i].fault, c.items[i].fault);
        // For an unreadable item only the fault and the text are checked, as there are no three
        // numbers to compare.
        if (c.items[i].fault != Unreadable) {
            EXPECT_EQ(read.places[i].place, c.items[i].place);
        }
    }
}

// The row's name becomes part of the test's name, so names must be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, MessagePlaces, testing::ValuesIn(PlacesCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Groups as received ---------------------------------------------------------------------------

struct GroupItem {
    // White space inside the group is gone, but the case is kept: "rld zb" gives "rldzb", and
    // "RlDzB" stays as it is.
    std::string typed;
    GroupFault fault;
    // Counted in characters, not bytes: "räzbq" is 5, although its umlaut takes two bytes in
    // UTF-8.
    std::size_t length;
    std::string letters; // lower case, when the fault is None
};

struct GroupsCase {
    const char* name;
    std::string text;
    std::vector<GroupItem> items;
    MessageTextFault fault = MessageTextFault::None;
    std::size_t at = 0;
};

constexpr GroupFault Group = GroupFault::None;
// Goes before the wrong length: a lone comma has length 1 and is still reported as NotLetters.
constexpr GroupFault NotLetters = GroupFault::NotLetters;
constexpr GroupFault WrongLength = GroupFault::WrongLength;

// Short pieces are joined when together they make five letters, across a line break too: "rldz",
// "b" is one group. They are not filled up from a piece that would go past five, so "hg hf rldzb"
// gives the short "hghf" and leaves "rldzb" whole. A longer run is cut every five characters, and
// its rest may join what follows: "rldzbqw gry" is "rldzb" and "qwgry", but in "rldzbx qwgry" the
// "x" stays alone.
const GroupsCase GroupsCases[] = {
    {"one", "rldzb", {{"rldzb", Group, 5, "rldzb"}}},
    {"upper_case", "RlDzB", {{"RlDzB", Group, 5, "rldzb"}}},
    {"rows_and_lines",
     "  rldzb rzzxx\r\n\nqwgry\tqzapx  \n",
     {{"rldzb", Group, 5, "rldzb"},
      {"rzzxx", Group, 5, "rzzxx"},
      {"qwgry", Group, 5, "qwgry"},
      {"qzapx", Group, 5, "qzapx"}}},
    {"a_space_inside", "rld zb", {{"rldzb", Group, 5, "rldzb"}}},
    {"a_line_break_inside", "rldz\nb qwgry", {{"rldzb", Group, 5, "rldzb"}, {"qwgry", Group, 5, "qwgry"}}},
    {"letters_apart", "r l d z b", {{"rldzb", Group, 5, "rldzb"}}},
    {"two_written_together", "rldzbRZZXX", {{"rldzb", Group, 5, "rldzb"}, {"RZZXX", Group, 5, "rzzxx"}}},
    {"a_short_one_before_a_group",
     "hghf rldzb",
     {{"hghf", WrongLength, 4, ""}, {"rldzb", Group, 5, "rldzb"}}},
    {"short_pieces_that_are_no_group",
     "hg hf rldzb",
     {{"hghf", WrongLength, 4, ""}, {"rldzb", Group, 5, "rldzb"}}},
    {"a_long_one",
     "rldzbx qwgry",
     {{"rldzb", Group, 5, "rldzb"}, {"x", WrongLength, 1, ""}, {"qwgry", Group, 5, "qwgry"}}},
    {"a_long_one_and_its_rest", "rldzbqw gry", {{"rldzb", Group, 5, "rldzb"}, {"qwgry", Group, 5, "qwgry"}}},
    {"a_short_one_at_the_end", "rldzb rzz", {{"rldzb", Group, 5, "rldzb"}, {"rzz", WrongLength, 3, ""}}},
    {"a_digit", "rl1zb qwgry", {{"rl1zb", NotLetters, 5, ""}, {"qwgry", Group, 5, "qwgry"}}},
    {"an_umlaut_is_one_character", "räzbq", {{"räzbq", NotLetters, 5, ""}}},
    {"an_umlaut_in_two_written_together",
     "räzbqwgryx",
     {{"räzbq", NotLetters, 5, ""}, {"wgryx", Group, 5, "wgryx"}}},
    // A mark after a group leaves the group whole and is an item of its own.
    {"punctuation",
     "rldzb, qwgry.",
     {{"rldzb", Group, 5, "rldzb"},
      {",", NotLetters, 1, ""},
      {"qwgry", Group, 5, "qwgry"},
      {".", NotLetters, 1, ""}}},
    {"nothing", "", {}},
    {"white_space_alone", " \r\n\t\n ", {}},
    {"a_nul_byte", "rldzb\0"s, {}, MessageTextFault::NulByte, 5},
    {"longer_than_a_message_may_be", std::string(LongestMessageText + 1, 'a'), {}, MessageTextFault::TooLong},
};

void PrintTo(const GroupsCase& c, std::ostream* out) {
    *out << c.name;
}

class MessageGroups : public testing::TestWithParam<GroupsCase> {};

TEST_P(MessageGroups, areReadInAnyCaseWithSpacesAnywhereAndEachSlipIsOneItem) {
    const GroupsCase& c = GetParam();
    const TypedGroups read = readMessageGroups(c.text);
    EXPECT_EQ(read.fault, c.fault);
    EXPECT_EQ(read.at, c.at);
    ASSERT_EQ(read.groups.size(), c.items.size());
    for (std::size_t i = 0; i < c.items.size(); ++i) {
        SCOPED_TRACE("group " + std::to_string(i + 1));
        const TypedGroup& group = read.groups[i];
        EXPECT_EQ(group.position, static_cast<int>(i) + 1);
        EXPECT_EQ(group.typed, c.items[i].typed);
        EXPECT_EQ(group.fault, c.items[i].fault);
        EXPECT_EQ(group.length, c.items[i].length);
        // The letters are compared in lower case, whatever was typed: "RZZXX" must give "rzzxx".
        // Faulty items have no letters to compare.
        if (c.items[i].fault == Group) {
            EXPECT_EQ(std::string(group.letters.begin(), group.letters.end()), c.items[i].letters);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, MessageGroups, testing::ValuesIn(GroupsCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A whole megabyte of letters is 209,715 groups and a short rest, each of them read.
TEST(MessageGroups, aWholeMegabyteOfLettersIsEveryGroupOfIt) {
    const TypedGroups read = readMessageGroups(std::string(LongestMessageText, 'b'));
    EXPECT_EQ(read.fault, MessageTextFault::None);
    // 5 × 209,715 is 1,048,575, one short of the limit, so a single letter is left over as item
    // 209,716. The assertion also guards the calls of back() below.
    ASSERT_EQ(read.groups.size(), 209716u);
    EXPECT_EQ(read.groups.back().fault, GroupFault::WrongLength);
    EXPECT_EQ(read.groups.back().length, 1u);
}

// --- A page there and back ------------------------------------------------------------------------

// Page 7 of the worked table holds five groups that stand on another page too, as --verify names them.
const std::vector<std::string> PageSevenEncodeWarnings{
    "Gruppe 69 (rtstq) steht auch an Seite 6, Zeile 31, Spalte 10: der Empfänger kann sie nicht eindeutig "
    "entschlüsseln",
    "Gruppe 199 (ruyux) steht auch an Seite 9, Zeile 19, Spalte 9: der Empfänger kann sie nicht eindeutig "
    "entschlüsseln",
    "Gruppe 252 (rzzxx) steht auch an Seite 3, Zeile 33, Spalte 10: der Empfänger kann sie nicht eindeutig "
    "entschlüsseln",
    "Gruppe 262 (rzbrr) steht auch an Seite 3, Zeile 34, Spalte 10: der Empfänger kann sie nicht eindeutig "
    "entschlüsseln",
    "Gruppe 374 (rlqnk) steht auch an Seite 4, Zeile 9, Spalte 4: der Empfänger kann sie nicht eindeutig "
    "entschlüsseln",
};

// Unlike the warnings for encoding, these list the place on page 7 as well, in order of page, row
// and column. The group's number follows from that place: row 20, column 9 is 19 × 10 + 9 = 199.
const std::vector<std::string> PageSevenDecodeWarnings{
    "Gruppe 69 (rtstq) steht mehrfach in der Tabelle, an Seite 6, Zeile 31, Spalte 10; Seite 7, Zeile 7, "
    "Spalte 9: welche Stelle gemeint ist, sagt nur der Zusammenhang",
    "Gruppe 199 (ruyux) steht mehrfach in der Tabelle, an Seite 7, Zeile 20, Spalte 9; Seite 9, Zeile 19, "
    "Spalte 9: welche Stelle gemeint ist, sagt nur der Zusammenhang",
    "Gruppe 252 (rzzxx) steht mehrfach in der Tabelle, an Seite 3, Zeile 33, Spalte 10; Seite 7, Zeile 26, "
    "Spalte 2: welche Stelle gemeint ist, sagt nur der Zusammenhang",
    "Gruppe 262 (rzbrr) steht mehrfach in der Tabelle, an Seite 3, Zeile 34, Spalte 10; Seite 7, Zeile 27, "
    "Spalte 2: welche Stelle gemeint ist, sagt nur der Zusammenhang",
    "Gruppe 374 (rlqnk) steht mehrfach in der Tabelle, an Seite 4, Zeile 9, Spalte 4; Seite 7, Zeile 38, "
    "Spalte 4: welche Stelle gemeint ist, sagt nur der Zusammenhang",
};

TEST(MessageRoundTrip, aWholePageComesBackExceptWhereAGroupStandsTwiceWhichIsNamed) {
    // Stops here if the table could not be read, since the lookups below would then fail for a
    // reason that has nothing to do with them.
    ASSERT_TRUE(workedTable().wellFormed());
    const MessageTable table(workedTable());

    // Every place of page 7 in reading order, typed in all three forms.
    std::string places;
    // Runs parallel to the typed places, so index i means the same place here, in encoded and in
    // decoded.
    std::vector<GroupPlace> expected;
    for (int row = 1; row <= RowCount; ++row) {
        for (int column = 1; column <= ColumnCount; ++column) {
            // Picks one of three marks, changing from column to column: row 1 gives "7 1 1",
            // "7/1/2", "7,1,3". One mark serves both gaps of a place, because a mixture such as
            // "3,12/4" is unreadable.
            const char mark = "/, "[(row + column) % 3];
            // The first mark is wrapped in a string because "7" + mark would be pointer arithmetic
            // on the literal.
            places += "7" + std::string(1, mark) + std::to_string(row) + mark + std::to_string(column) + "\n";
            expected.push_back({7, row, column});
        }
    }
    const TypedPlaces typed = readMessagePlaces(places);
    ASSERT_EQ(typed.places.size(), 500u);
    const std::vector<EncodedPlace> encoded = table.encode(typed.places);
    // Comparing the whole list also proves that the other 495 places give no warning.
    EXPECT_EQ(encodeWarnings(encoded), PageSevenEncodeWarnings);

    // The groups as a message is written, five to a row, in upper case for once.
    std::string message;
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        for (const char letter : encoded[i].letters) {
            // Works for lower-case letters, the form in which encode gives them; the reader must
            // turn them back before decode can find the group.
            message += static_cast<char>(letter - 'a' + 'A');
        }
        // Indices 4, 9, 14 and so on end a row, the others are followed by a space.
        message += i % 5 == 4 ? "\r\n" : " ";
    }
    const TypedGroups groups = readMessageGroups(message);
    ASSERT_EQ(groups.groups.size(), 500u);
    const std::vector<DecodedGroup> decoded = table.decode(groups.groups);
    EXPECT_EQ(decodeWarnings(decoded), PageSevenDecodeWarnings);

    int twice = 0;
    for (std::size_t i = 0; i < decoded.size(); ++i) {
        SCOPED_TRACE(decodedLine(decoded[i]));
        const std::vector<GroupPlace>& places = decoded[i].places;
        // A group just taken from the table must be found in it; the check also keeps front()
        // below from being called on an empty list.
        ASSERT_FALSE(places.empty());
        if (places.size() == 1) {
            EXPECT_EQ(places.front(), expected[i]);
            // Both directions must agree: a group with one place when decoded has no other place
            // when encoded.
            EXPECT_TRUE(encoded[i].otherPlaces.empty());
            continue;
        }
        ++twice;
        // With several places the lookup cannot tell which was meant, so it is enough that the
        // typed one is among them.
        EXPECT_NE(std::find(places.begin(), places.end(), expected[i]), places.end());
        // Encoding leaves out the place that was typed, decoding does not, hence the difference of
        // one.
        EXPECT_EQ(encoded[i].otherPlaces.size(), places.size() - 1);
    }
    // Matches the five warnings above and makes sure that the branch for repeated groups was taken
    // at all.
    EXPECT_EQ(twice, 5);
}

// A group that comes twice in one message is said once; an item that is no place and a group the table
// does not have are said where they stand.
TEST(MessageRoundTrip, eachWarningOnceInTheOrderOfTheMessage) {
    const MessageTable table(workedTable());
    // Items 1, 3 and 6 all lead to rzzxx, items 3 and 6 from its other place and from the first
    // one again, yet only item 1 is reported. Item 5 has two numbers out of range and gets one
    // sentence for both.
    const std::vector<EncodedPlace> encoded =
        table.encode(readMessagePlaces("7,26,2; 3,51,4; 3,33,10; 3,x,4; 0 51 4; 7/26/2").places);
    EXPECT_EQ(encodeWarnings(encoded),
              (std::vector<std::string>{
                  "Gruppe 1 (rzzxx) steht auch an Seite 3, Zeile 33, Spalte 10: der Empfänger kann sie nicht "
                  "eindeutig entschlüsseln",
                  "Angabe 2: Zeile 51 gibt es nicht; Zeile 1 bis 50",
                  "Angabe 4: „3,x,4“ ist keine Stelle aus Seite, Zeile und Spalte wie 3,12,4",
                  "Angabe 5: Seite 0 und Zeile 51 gibt es nicht; Seite 1 bis 10 und Zeile 1 bis 50",
              }));

    // Group 3 repeats group 1 and is passed over, but still counts, so the short "hghf" is number
    // 4. It stays apart from "rl1zb", since the two together would exceed five characters.
    const std::vector<DecodedGroup> decoded =
        table.decode(readMessageGroups("rzzxx hghfq rzzxx hghf rl1zb").groups);
    EXPECT_EQ(decodeWarnings(decoded),
              (std::vector<std::string>{
                  "Gruppe 1 (rzzxx) steht mehrfach in der Tabelle, an Seite 3, Zeile 33, Spalte 10; Seite 7, "
                  "Zeile 26, Spalte 2: welche Stelle gemeint ist, sagt nur der Zusammenhang",
                  "Gruppe 2 (hghfq) steht nicht in der Tabelle",
                  "Gruppe 4: „hghf“ hat 4 statt 5 Buchstaben",
                  "Gruppe 5: „rl1zb“ ist keine Gruppe aus Buchstaben a bis z",
              }));
}

} // namespace
} // namespace vulo::keyfile
