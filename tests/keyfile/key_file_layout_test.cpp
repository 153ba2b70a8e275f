// Reading a key file's text once: its groups with their places, the repeats, or the first fault in words.
#include "generator/clock_source.h"
#include "generator/code_table.h"
#include "generator/table_text.h"
#include "keyfile/key_file_layout.h"
#include "keyfile/messages.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace vulo::keyfile {
namespace {

// Builds key tables with a simulated clock, renders them to text and checks what readKeyFileText
// makes of that text. Two tests read good text, comparing groups, places and repeats with the
// generated table. The parameterised test at the end damages a fresh midnight text in place and
// expects the first fault, its line number and the German message. Because start group and clock
// are fixed, the expected offsets, rows and counts can be written out as constants; changing them
// in the midnight helper invalidates those constants.
std::string tableText(const char* start, std::uint32_t clockStart, std::uint32_t tick) {
    SteppingClock clock(clockStart, tick);
    TStepRandom random(clock);
    // The result of GroupFromText is dereferenced without a check, so callers must pass a start
    // text it accepts, such as "aaaaa".
    return RenderTableText(GenerateTable(*GroupFromText(start), random).table);
}

std::string midnightTableText() {
    return tableText("aaaaa", 0, 0);
}

TEST(ReadKeyFileText, acceptsATableWithAndWithoutTheKeyFilesFinalLineEnd) {
    const std::string text = midnightTableText();
    // The second candidate is the form with the key file's final line end; both must give 10 pages
    // of 50 rows of 10 groups, which is 5000.
    for (const std::string& candidate : {text, keyFileText(text)}) {
        const KeyFileReading reading = readKeyFileText(candidate);
        EXPECT_TRUE(reading.wellFormed()) << layoutFaultText(reading);
        EXPECT_EQ(reading.groups.size(), 5000u);
    }
    // Under a clock stuck at midnight position 1 and 3 cycle with period 26, so many groups repeat.
    const KeyFileReading reading = readKeyFileText(text);
    // Both counts are 26 because every different group occurs more than once.
    EXPECT_EQ(reading.distinctGroups, 26);
    EXPECT_EQ(reading.repeats.size(), 26u);
}

TEST(ReadKeyFileText, givesTheGroupsOfTheGeneratedTableWithTheirPlaces) {
    // A tick other than zero moves this clock on, unlike the midnight text, while the fixed start
    // keeps the table the same on every run.
    SteppingClock clock(millisecondsSinceMidnight(8, 15, 0, 0), 3);
    TStepRandom random(clock);
    const GeneratedTable generated = GenerateTable(*GroupFromText("qwert"), random);
    const KeyFileReading reading = readKeyFileText(RenderTableText(generated.table));
    ASSERT_TRUE(reading.wellFormed()) << layoutFaultText(reading);

    const std::vector<PlacedGroup> fromTable = placedGroups(generated.table);
    // This has to stop the test on a mismatch, since the loop indexes the groups read by the size
    // of the generated list.
    ASSERT_EQ(reading.groups.size(), fromTable.size());
    for (std::size_t i = 0; i < fromTable.size(); ++i) {
        const PlacedGroup& read = reading.groups[i];
        ASSERT_EQ(read.text(), fromTable[i].text()) << "group " << i;
        ASSERT_EQ(read.place, fromTable[i].place) << "group " << i;
        // The table is asked by page, column, row, whereas a GroupPlace is written page, row,
        // column; mixing them up would compare the wrong cells.
        ASSERT_EQ(read.letters, generated.table.at(read.place.page, read.place.column, read.place.row))
            << "Seite " << read.place.page << ", Zeile " << read.place.row << ", Spalte "
            << read.place.column;
    }
    // Reading order: Seite 1, Zeile 1, Spalten 1 to 10, then Zeile 2.
    EXPECT_EQ(reading.groups[10].place, (GroupPlace{1, 2, 1}));
    // The index is 500 * (page - 1) + 10 * (row - 1) + (column - 1), so the last place gives 4500
    // + 490 + 9 = 4999.
    EXPECT_EQ(reading.groups[4999].place, (GroupPlace{10, 50, 10}));

    int repeatedPlaces = 0;
    for (const RepeatedGroup& repeat : reading.repeats) {
        EXPECT_GE(repeat.places.size(), 2u);
        repeatedPlaces += static_cast<int>(repeat.places.size());
    }
    // Each repeated group is counted once among the distinct ones and again in its places, so one
    // is taken off per repeat. For the midnight table that is 26 + 5000 - 26 = 5000.
    EXPECT_EQ(reading.distinctGroups + repeatedPlaces - static_cast<int>(reading.repeats.size()), 5000);
}

struct DamageCase {
    const char* name;
    // A plain function pointer, so the lambdas given here cannot capture anything.
    void (*damage)(std::string&);
    LayoutFault fault;
    int line;
    std::string message; // what the user reads about it
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// DamageCase; without it a failing case is shown as raw bytes.
void PrintTo(const DamageCase& c, std::ostream* os) {
    *os << c.name << ": fault " << static_cast<int>(c.fault) << " at line " << c.line;
}

class ReadDamagedText : public testing::TestWithParam<DamageCase> {};

TEST_P(ReadDamagedText, namesTheFirstBadLineAndWhatStandsThere) {
    // Each case damages its own new text, so no damage carries over to the next.
    std::string text = midnightTableText();
    GetParam().damage(text);
    const KeyFileReading reading = readKeyFileText(text);
    EXPECT_EQ(static_cast<int>(reading.fault), static_cast<int>(GetParam().fault));
    EXPECT_EQ(reading.line, GetParam().line);
    EXPECT_TRUE(reading.groups.empty()) << "a bad text yields no groups";
    EXPECT_EQ(layoutFaultText(reading), GetParam().message);
}

const std::string FirstRow = "aabab aazaz aaxax aavav aatat aarar aapap aanan aalal aajaj";
const std::string NotARow =
    " ist keine Zeile aus zehn Gruppen zu fünf Buchstaben a bis z mit einzelnen Leerzeichen";

// Offsets: page p (1-based) starts at 3061 * (p - 1); its first row at + 2 + 9 ("\r\nSeite p\r\n").
INSTANTIATE_TEST_SUITE_P(
    Damages, ReadDamagedText,
    testing::Values(
        DamageCase{"upper_case_letter", [](std::string& t) { t[11] = 'A'; }, LayoutFault::BadRow, 3,
                   "Zeile 3 der Datei: „Aabab aazaz aaxax aavav aatat aarar aapap aanan aalal aajaj“" +
                       NotARow},
        DamageCase{"double_space", [](std::string& t) { t.insert(16, " "); }, LayoutFault::BadRow, 3,
                   "Zeile 3 der Datei: „aabab  aazaz aaxax aavav aatat aarar aapap aanan aalal aajaj“" +
                       NotARow},
        DamageCase{"tab_instead_of_space", [](std::string& t) { t[16] = '\t'; }, LayoutFault::BadRow, 3,
                   "Zeile 3 der Datei: „aabab\\x09aazaz aaxax aavav aatat aarar aapap aanan aalal aajaj“" +
                       NotARow},
        // The code page's letters show as the window shows them; its undefined bytes as escapes.
        DamageCase{"windows_1252_letters_and_an_undefined_byte",
                   [](std::string& t) { t.replace(11, 5, "Gr\xFC\x80\x81"); }, LayoutFault::BadRow, 3,
                   "Zeile 3 der Datei: „Grü€\\x81 aazaz aaxax aavav aatat aarar aapap aanan aalal aajaj“" +
                       NotARow},
        DamageCase{"lf_only", [](std::string& t) { t.erase(70, 1); }, LayoutFault::MissingLineEnd, 3,
                   "Zeile 3 der Datei: „" + FirstRow + "“ endet nicht mit CR LF"},
        DamageCase{"wrong_page_number", [](std::string& t) { t[3061 + 8] = '3'; },
                   LayoutFault::PageHeaderExpected, 54, "Zeile 54 der Datei: „Seite 3“ statt „Seite 2“"},
        DamageCase{"pages_one_and_two_swapped",
                   [](std::string& t) {
                       // Copied first because the next step overwrites page 1. The swap works in
                       // place only because both pages are 2 + 9 + 50 * 61 = 3061 bytes long; page
                       // 10, with its two-digit number, is one byte longer.
                       const std::string first = t.substr(0, 3061);
                       t.replace(0, 3061, t.substr(3061, 3061));
                       t.replace(3061, 3061, first);
                   },
                   LayoutFault::PageHeaderExpected, 2, "Zeile 2 der Datei: „Seite 2“ statt „Seite 1“"},
        DamageCase{"text_before_page", [](std::string& t) { t.insert(3061, "x"); },
                   LayoutFault::EmptyLineExpected, 53,
                   "Zeile 53 der Datei: „x“ statt der Leerzeile vor „Seite 2“"},
        DamageCase{"truncated", [](std::string& t) { t.resize(t.size() - 61); }, LayoutFault::MissingLines,
                   520, "Zeile 520 der Datei fehlt: der Text endet vor der letzten Zeile der Tabelle"},
        DamageCase{"no_final_line_end", [](std::string& t) { t.resize(t.size() - 2); },
                   LayoutFault::MissingLineEnd, 520,
                   "Zeile 520 der Datei: „aaaaa aayay aawaw aauau aasas aaqaq aaoao aamam aakak aaiai“ endet "
                   "nicht mit CR LF"},
        DamageCase{"two_extra_line_ends", [](std::string& t) { t += "\r\n\r\n"; }, LayoutFault::TrailingText,
                   522, "Zeile 522 der Datei: „“ steht nach dem Ende der Tabelle"},
        DamageCase{"text_after_table", [](std::string& t) { t += "x\r\n"; }, LayoutFault::TrailingText, 521,
                   "Zeile 521 der Datei: „x“ steht nach dem Ende der Tabelle"},
        DamageCase{"text_after_the_final_line_end", [](std::string& t) { t += "\r\nnoch was"; },
                   LayoutFault::TrailingText, 522,
                   "Zeile 522 der Datei: „noch was“ steht nach dem Ende der Tabelle"},
        DamageCase{"empty", [](std::string& t) { t.clear(); }, LayoutFault::MissingLines, 1,
                   "Zeile 1 der Datei fehlt: der Text endet vor der letzten Zeile der Tabelle"},
        DamageCase{"long_line_is_shortened", [](std::string& t) { t.insert(11, std::string(100'000, 'q')); },
                   LayoutFault::BadRow, 3,
                   "Zeile 3 der Datei: „" + std::string(28, 'q') + "…" + std::string(28, 'q') + "“" +
                       NotARow}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace vulo::keyfile
