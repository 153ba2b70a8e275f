// vulo-table's commands run in-process on a captured console: tables, key files, checks, indexes, and
// every argument, input and target that is refused, with the status and the words a user gets.
#include "cli/commands.h"
#include "generator/successor_step.h"
#include "keyfile/prepared_key_file.h"
#include "tests/cli/captured_console.h"
#include "tests/support/hostile_targets.h"
#include "tests/support/small_file_system.h"
#include "tests/support/staged_system.h"
#include "tests/support/worked_examples.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <grp.h>
#include <iterator>
#include <linux/fs.h>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <span>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>

namespace vulo::test {
namespace {

using namespace std::string_literals;

// Runs vulo-table's commands through runCommands and compares the status, both output texts and
// the files left behind with what a row or test expects. Most suites are tables of rows: a TEST_P
// takes a row, puts real paths where marks such as "{}" stand, runs it and checks the outcome. The
// helpers at the top read tables back or build key files by hand, so that the program is not
// judged by its own parsing. Later suites change what surrounds a run: open descriptors, a tiny or
// read-only file system, another user, or a system staged to act between two steps. Tests that
// write files do so in temporary folders or mounts of their own.
const std::vector<std::string> Midnight{"--clock", "00:00:00.000"};
// The start, clock and tick of the worked table that many suites below rely on. Its check code,
// its repeated groups and the groups at single places are written down as literals, so a change to
// any of these values breaks all of those expectations at once.
const std::vector<std::string> Qwert{"--start", "qwert", "--clock", "08:15:00.000", "--tick", "3"};

// Joins two argument lists; `a` is taken by value and becomes the result. A braced list cannot
// stand as an operand of +, which is why callers spell out std::vector<std::string>{...} on one
// side.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// `arguments` with every "{}" replaced by `folder`.
std::vector<std::string> inFolder(std::vector<std::string> arguments, const std::string& folder) {
    // The loop variable is a reference into the by-value copy, so the case tables, which are
    // constants, stay as they are and can be filled in again with another folder.
    for (std::string& argument : arguments) {
        // The search starts over from the front after each replacement, so an argument may hold
        // several marks. It also means that `folder` must not contain "{}" itself, or the loop
        // would find the mark again in what it has just put in and not end.
        for (std::size_t at = argument.find("{}"); at != std::string::npos; at = argument.find("{}")) {
            argument.replace(at, 2, folder);
        }
    }
    return arguments;
}

// Splits at CR LF and drops the line ends. What follows the last CR LF is left out, and a bare LF
// stays inside its line: "a\r\nb\nc\r\nd" gives "a" and "b\nc". Tests compare the number of lines
// found here with lineCount to catch a bare LF.
std::vector<std::string> crLfLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (std::size_t end = text.find("\r\n"); end != std::string::npos; end = text.find("\r\n", from)) {
        lines.push_back(text.substr(from, end - from));
        // Steps over both bytes of the CR LF, so that the next search starts at the first byte of
        // the following line. Two line ends in a row therefore give an empty line, as before each
        // page header.
        from = end + 2;
    }
    return lines;
}

std::size_t lineCount(const std::string& text) {
    // Counts line ends rather than lines: a last line without LF is not counted, and an empty text
    // gives 0.
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// A complaint as the user sees it: one line, marked as vulo-table's, in German.
::testing::AssertionResult isOneGermanLine(const std::string& err) {
    // Pieces of the C library's English error texts, such as "No such file or directory" or
    // "Read-only file system". They are searched for in the whole line, so a path echoed in a
    // message must not contain one of them either, or a correct German message would fail.
    static const char* const EnglishWords[] = {"No such",   "denied",       "directory", "No space",
                                               "Read-only", "Is a",         "Success",   "Unknown",
                                               "too long",  "not permitted"};
    // All three conditions are needed: the count of 1 alone would accept a line end in the middle
    // followed by an unfinished rest, and the prefix alone would accept a second line.
    if (!err.starts_with("vulo-table: ") || lineCount(err) != 1 || !err.ends_with('\n')) {
        return ::testing::AssertionFailure() << "not one line from vulo-table: " << err;
    }
    for (const char* word : EnglishWords) {
        if (err.find(word) != std::string::npos) {
            return ::testing::AssertionFailure() << "English words reach the user: " << err;
        }
    }
    return ::testing::AssertionSuccess();
}

// The groups of a table text in reading order, found without the program's own parsing.
std::vector<std::string> groupsOf(const std::string& tableText) {
    // Ten groups of five letters with single spaces, 5 + 9 * 6 = 59 characters. Page headers and
    // empty lines do not match because the whole line has to. The expression is built on the first
    // call and kept, since compiling it is slow compared with using it.
    static const std::regex row("[a-z]{5}( [a-z]{5}){9}");
    std::vector<std::string> groups;
    for (const std::string& line : crLfLines(tableText)) {
        if (std::regex_match(line, row)) {
            // A group and the space after it take six characters, so the groups start at 0, 6, 12
            // ... 54. The last one has no space behind it, and the loop ends because 60 is past
            // the 59 characters.
            for (std::size_t i = 0; i < line.size(); i += 6) {
                groups.push_back(line.substr(i, 5));
            }
        }
    }
    return groups;
}

// Counts the different groups that stand more than once, not their places: for a, a, a, b the
// result is 1. This is the number that the program's warning has to name.
int repeatedGroupCount(const std::vector<std::string>& groups) {
    std::map<std::string, int> seen;
    for (const std::string& group : groups) {
        ++seen[group];
    }
    return static_cast<int>(
        std::count_if(seen.begin(), seen.end(), [](const auto& g) { return g.second > 1; }));
}

// A group put at a place of a hand-made key file.
struct Placed {
    // Counted from 1 as a user counts them: page 1 to 10, row 1 to 50, column 1 to 10.
    // handMadeKeyFile turns them into an index without checking the range, so a row outside it
    // would write past the list of groups.
    int page, row, column;
    std::string group;
};

// A hand-made key file: 5,000 different groups aaaaa, aaaab, ... in reading order, then the given groups
// put at their places.
std::string handMadeKeyFile(const std::vector<Placed>& placed) {
    std::vector<std::string> groups;
    // 5,000 places are 10 pages of 50 rows with 10 groups each. Counting upwards gives groups that
    // are all different and already sorted, so whatever repeats in the file comes from `placed`.
    for (int k = 0; k < 5000; ++k) {
        std::string group(5, 'a');
        // Writes k as a five-digit number in base 26 with the least significant digit last. For k
        // = 27 the last letter is 27 % 26 = 1, "b", the one before it 27 / 26 = 1, "b", and the
        // rest stay "a": aaabb.
        for (int i = 4, rest = k; i >= 0; --i, rest /= 26) {
            group[i] = static_cast<char>('a' + rest % 26);
        }
        groups.push_back(group);
    }
    for (const Placed& p : placed) {
        // Place to index in reading order, with 500 groups to a page and 10 to a row. Page 2, row
        // 3, column 4 gives 500 + 20 + 3 = 523. If two entries name the same place, the later one
        // stays.
        groups[(p.page - 1) * 500 + (p.row - 1) * 10 + p.column - 1] = p.group;
    }
    std::string text;
    for (int page = 0; page < 10; ++page) {
        // A page opens with an empty line and then its header. The file's first line is therefore
        // empty too, and leaving it out is what makes bad.VUL, used further down, no key file.
        text += "\r\nSeite " + std::to_string(page + 1) + "\r\n";
        for (int row = 0; row < 50; ++row) {
            for (int column = 0; column < 10; ++column) {
                text += (column == 0 ? "" : " ") + groups[page * 500 + row * 10 + column];
            }
            text += "\r\n";
        }
    }
    // The last CR LF is what a key file has beyond the table text on standard output. It brings
    // the size from 30,611 to 30,613 bytes as long as the groups put in are five letters long.
    return text + "\r\n";
}

// The table text of a run with --clock, which must succeed.
std::string tableText(const std::vector<std::string>& arguments) {
    // What the run says on standard error, for instance the warning about repeated groups, is not
    // looked at here unless the run fails.
    const Ran ran = runCommands(arguments);
    // An EXPECT, because googletest's ASSERT macros return without a value and so do not compile
    // in a function that returns a string. After a failure the caller goes on with whatever the
    // run wrote.
    EXPECT_EQ(ran.status, 0) << ran.err;
    return ran.out;
}

// Reads the check code out of the report of --verify. The status is not checked: where the file is
// refused there is no label to find, and the empty string that comes back has to be caught by the
// caller's comparison.
std::string checkCodeOf(const std::string& keyFile) {
    // The label holds an umlaut, so its length is taken in bytes from the string itself; counting
    // letters would cut the code one byte too early.
    const std::string label = "Prüfcode: ";
    const std::string out = runCommands({"--verify", keyFile}).out;
    const std::size_t at = out.find(label);
    // The code is two groups of five letters with a space between them, which makes 11 characters.
    return at == std::string::npos ? std::string() : out.substr(at + label.size(), 11);
}

// --- Tables ---------------------------------------------------------------------------------------

struct TableLineCase {
    const char* name;
    std::vector<std::string> arguments;
    // A page takes 52 lines: an empty one, the header and 50 rows. Row r of page p is thus at (p -
    // 1) * 52 + r + 1, so the first row is 2, the header of page 10 is 9 * 52 + 1 = 469, and the
    // last row is 519.
    int line; // 0-based among the CR LF lines
    // Only the beginning of the line is compared, so that a row can give a single group where the
    // rest of the line is not what it is about.
    std::string expected;
};

// Rows that use Midnight or other constants depend on those standing further up in the file:
// objects at namespace scope in one source file are initialised from top to bottom, and a constant
// moved below its use would still be empty here.
const TableLineCase TableLineCases[] = {
    {"first_row_default_start", Midnight, 2, "aabab aazaz aaxax aavav aatat aarar aapap aanan aalal aajaj"},
    {"last_row", Midnight, 519, "aaaaa aayay aawaw aauau aasas aaqaq aaoao aamam aakak aaiai"},
    {"page_header", Midnight, 469, "Seite 10"},
    // Column 1 of page 1 follows the successor sequence, so its first groups begin rows 1 to 8.
    {"ticking_row_1", {"--start", "zzzzz", "--clock", "12:00:00.000", "--tick", "1"}, 2, "zzbji"},
    {"ticking_row_2", {"--start", "zzzzz", "--clock", "12:00:00.000", "--tick", "1"}, 3, "zznvs"},
    {"ticking_row_5", {"--start", "zzzzz", "--clock", "12:00:00.000", "--tick", "1"}, 6, "zzucc"},
    {"ticking_row_8", {"--start", "zzzzz", "--clock", "12:00:00.000", "--tick", "1"}, 9, "zbbxs"},
    // --clock means the clock; naming it as the source too changes nothing.
    {"source_clock_first_row",
     {"--source", "clock", "--clock", "00:00:00.000"},
     2,
     std::string(worked::MidnightFirstRow)},
    {"source_clock_last_row",
     {"--clock", "00:00:00.000", "--source", "clock"},
     519,
     std::string(worked::MidnightLastRow)},
    {"source_clock_ticking_row_8",
     {"--source", "clock", "--start", "zzzzz", "--clock", "12:00:00.000", "--tick", "1"},
     9,
     "zbbxs"},
};

class TableOnStandardOutput : public ::testing::TestWithParam<TableLineCase> {};

TEST_P(TableOnStandardOutput, isTheTableTextWithCrLfLines) {
    const TableLineCase& c = GetParam();
    const Ran ran = runCommands(c.arguments);
    ASSERT_EQ(ran.status, 0) << ran.err;
    // Ten pages of 2 + 9 + 50 * 61 = 3,061 bytes, and one more for the second digit in "Seite 10":
    // 30,611. A row has 59 characters and its CR LF.
    EXPECT_EQ(ran.out.size(), 30611u);
    const std::vector<std::string> lines = crLfLines(ran.out);
    // An ASSERT, since the row's line number is used as an index below and would run past the end
    // of a shorter list.
    ASSERT_EQ(lines.size(), 520u) << "every line ends in CR LF";
    // As many LFs as CR LF pairs means that no LF stands without its CR.
    EXPECT_EQ(lineCount(ran.out), 520u) << "no bare LF";
    EXPECT_TRUE(lines[c.line].starts_with(c.expected)) << lines[c.line];
}

// The name of the row becomes part of the test's name. googletest takes only letters, digits and
// underscores there and wants the names within a suite to differ, so a new row needs a `name` that
// keeps to both.
INSTANTIATE_TEST_SUITE_P(Rows, TableOnStandardOutput, ::testing::ValuesIn(TableLineCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Every worked sequence, as column 1 of page 1, with the clock named as the source.
class SourceClock : public ::testing::TestWithParam<worked::Sequence> {};

TEST_P(SourceClock, givesTheWorkedSequencesAndTheTableOfTheClockAlone) {
    const worked::Sequence& c = GetParam();
    // "08:15:00.000" has 12 characters, so 16 bytes hold it with the closing NUL.
    char clock[16];
    // The reading is in milliseconds since midnight and is taken apart into hours, minutes,
    // seconds and the rest. 29,700,000 gives 8 hours, 495 % 60 = 15 minutes, 29,700 % 60 = 0
    // seconds and 0 milliseconds, hence 08:15:00.000.
    std::snprintf(clock, sizeof clock, "%02u:%02u:%02u.%03u", c.firstReading / 3'600'000,
                  c.firstReading / 60'000 % 60, c.firstReading / 1000 % 60, c.firstReading % 1000);
    const std::vector<std::string> arguments{"--start", c.start,  "--clock",
                                             clock,     "--tick", std::to_string(c.tick)};
    const std::string named = tableText(std::vector<std::string>{"--source", "clock"} + arguments);
    const std::vector<std::string> lines = crLfLines(named);
    ASSERT_EQ(lines.size(), 520u);
    for (std::size_t i = 0; i < c.groups.size(); ++i) {
        EXPECT_EQ(lines[2 + i].substr(0, 5), c.groups[i]) << "successor " << i + 1;
    }
    // The whole text is compared as well, since the sequence above covers only the beginning of
    // the first column.
    EXPECT_EQ(named, tableText(arguments));
}

INSTANTIATE_TEST_SUITE_P(WorkedExamples, SourceClock, ::testing::ValuesIn(worked::Sequences),
                         [](const auto& info) { return std::string(info.param.name); });

// A plain test beside the parameterised suite of the same name. The two do not clash, because
// googletest registers the parameterised tests under their instantiation's prefix, as
// WorkedExamples/SourceClock.
TEST(SourceClock, keepsTheCheckCodeOfTheKnownTable) {
    const TemporaryFolder folder;
    const std::string path = folder.file("key.VUL");
    ASSERT_EQ(runCommands(std::vector<std::string>{"--source", "clock"} + Qwert +
                          std::vector<std::string>{"--output", path})
                  .status,
              0);
    // The same code that the CheckCode suite expects for the table made without --source. One
    // letter that differed anywhere in the table would change it.
    EXPECT_EQ(checkCodeOf(path), "ruvfc avybg");
}

// True when some draws in range take `from` to `to` in one step. Position 1 moves by a, or by 1 for a = 0,
// so at most two values of a need trying.
bool isOneStep(const TCodeGroup& from, const TCodeGroup& to) {
    for (std::uint8_t a = 0; a < 26; ++a) {
        // Position 1 is the last letter of the written group, as aaaaa becoming aabbb in the rows
        // further down shows. a = 0 and a = 1 both move it by one. Skipping the other values
        // leaves 26 * 26 * 3 * 2 = 4,056 combinations for a value of a, which matters because the
        // check runs 5,000 times.
        if ((from.at(1) + (a == 0 ? 1 : a)) % 26 != to.at(1)) {
            continue;
        }
        for (std::uint8_t b = 0; b < 26; ++b) {
            for (std::uint8_t c = 0; c < 26; ++c) {
                for (std::uint8_t d = 0; d < 3; ++d) {
                    for (std::uint8_t e = 0; e < 2; ++e) {
                        if (NextGroup(from, TStepDraws{a, b, c, d, e}) == to) {
                            return true;
                        }
                    }
                }
            }
        }
    }
    // No draws in range lead from one group to the other, so the two cannot be neighbours in a
    // sequence.
    return false;
}

TEST(SystemSourceTable, isNewEveryTimeAChainOfStepsFromTheStartAndAWellFormedKeyFile) {
    const TemporaryFolder folder;
    std::vector<std::string> tables;
    std::vector<std::string> codes;
    // Made twice with the same arguments, so that the two tables can be compared: with a random
    // source the same start must not give the same table.
    for (const char* name : {"first.VUL", "second.VUL"}) {
        const std::string path = folder.file(name);
        // As on a terminal: a table made at once shows no progress line.
        const Ran ran =
            runCommands({"--source", "system", "--start", "qwert", "--output", path}, {0, true, -1});
        ASSERT_EQ(ran.status, 0) << ran.err;
        EXPECT_TRUE(ran.out.empty());
        EXPECT_EQ(ran.err.find('\r'), std::string::npos) << "a progress line: " << ran.err;
        // Which groups come up is not known beforehand, so a warning about repeated ones may or
        // may not appear. If something is said, it has to be that kind of single line.
        EXPECT_TRUE(ran.err.empty() || isOneGermanLine(ran.err)) << ran.err;
        EXPECT_EQ(modeOf(path), unsigned(S_IFREG | 0600));

        const Ran verified = runCommands({"--verify", path});
        EXPECT_EQ(verified.status, 0) << verified.err;
        // The number of different groups that follows depends on the draws, so only the part of
        // the summary that is fixed is compared.
        EXPECT_TRUE(verified.out.starts_with("5000 Gruppen, ")) << verified.out;
        tables.push_back(contentOf(path));
        codes.push_back(checkCodeOf(path));
    }
    // Two tables of 5,000 randomly drawn steps being equal by chance is too unlikely to matter;
    // equal ones would mean that the randomness does not reach the table.
    EXPECT_NE(tables[0], tables[1]);
    EXPECT_NE(codes[0], codes[1]);

    // Groups in reading order back into the order they were made in: down the columns, page by page.
    const std::vector<std::string> read = groupsOf(tables[0]);
    // The loop below computes indexes up to 4,999, so the test must stop here if a group is
    // missing.
    ASSERT_EQ(read.size(), 5000u);
    // The start itself does not stand in the table. The first group is its successor, so the chain
    // is checked from "qwert" on.
    std::optional<TCodeGroup> previous = GroupFromText("qwert");
    // n counts in the order of making, and page, column and row follow from it: n = 549 is page
    // index 1, column index 0, row index 49, and so stands at 500 + 490 + 0 = 990 in reading
    // order.
    for (int n = 0; n < 5000; ++n) {
        const int page = n / 500;
        const int column = n % 500 / 50;
        const int row = n % 50;
        const std::optional<TCodeGroup> current = GroupFromText(read[page * 500 + row * 10 + column]);
        ASSERT_TRUE(current.has_value());
        // Stops at the first break. `previous` would otherwise carry on from a wrong group, and
        // one error would be reported again for what follows.
        ASSERT_TRUE(isOneStep(*previous, *current))
            << "successor " << n + 1 << " " << read[page * 500 + row * 10 + column] << " follows no step";
        previous = current;
    }
}

// Bytes in place of the system's random source: 0, 1, 2 ... 255, 0, 1 ... across all fills. The first
// step then draws 0, 1, 2, 3 % 3 and 4 % 2, the second 5, 6, 7, 8 % 3 and 9 % 2.
RandomFill countingBytes() {
    // The counter is shared, so copies of the returned function go on counting where another copy
    // stopped instead of starting again. A new call of countingBytes starts again at 0.
    auto next = std::make_shared<std::uint8_t>(0);
    return [next](std::span<std::uint8_t> block) {
        for (std::uint8_t& byte : block) {
            // Unsigned arithmetic wraps from 255 to 0, which is the cycle the expected groups are
            // worked out from.
            byte = (*next)++;
        }
        // 0 reports a filled block; the failing source in a later test returns an errno value in
        // the same place.
        return 0;
    };
}

struct DefaultSourceCase {
    const char* name;
    std::vector<std::string> arguments;
    std::vector<std::string> firstGroups; // down column 1 of page 1
};

// From aaaaa, draws (0, 1, 2, 0, 0) move position 1 by one and add 1 to positions 2 and 3: aabbb. Then
// (5, 6, 7, 2, 1): position 1 by five, and for a = 5, b >= 6, c >= 1 position 3 by one: aacbg.
const DefaultSourceCase DefaultSourceCases[] = {
    {"no_options", {}, {"aabbb", "aacbg"}},
    {"source_system_named", {"--source", "system"}, {"aabbb", "aacbg"}},
    // From zzzzz the same draws carry: position 2 passes 16 and position 3 passes 26, adding d = 0 to 4.
    {"start_given", {"--start", "zzzzz"}, {"zzbaa", "zzcaf"}},
};

// googletest calls this to show a parameter. Without it the struct would be printed as its raw
// bytes, pointers included, which tells a reader nothing and can differ from run to run.
void PrintTo(const DefaultSourceCase& c, std::ostream* os) {
    *os << c.name;
}

class DefaultSource : public ::testing::TestWithParam<DefaultSourceCase> {};

TEST_P(DefaultSource, drawsEveryStepFromTheSystemsRandomBytes) {
    const DefaultSourceCase& c = GetParam();
    // The third argument replaces the source of random bytes. The empty second one leaves the
    // console as it is by default.
    const Ran ran = runCommands(c.arguments, {}, countingBytes());
    ASSERT_EQ(ran.status, 0) << ran.err;
    const std::vector<std::string> lines = crLfLines(ran.out);
    ASSERT_EQ(lines.size(), 520u);
    for (std::size_t i = 0; i < c.firstGroups.size(); ++i) {
        EXPECT_EQ(lines[2 + i].substr(0, 5), c.firstGroups[i]) << "successor " << i + 1;
    }
    // A fresh countingBytes() begins at 0 again, so an equal table shows that nothing but the
    // given bytes goes into it. This covers the whole table, where the rows name only its first
    // groups.
    EXPECT_EQ(ran.out, runCommands(c.arguments, {}, countingBytes()).out) << "the same bytes, the same table";
}

INSTANTIATE_TEST_SUITE_P(Rows, DefaultSource, ::testing::ValuesIn(DefaultSourceCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A source that gives nothing (EIO, as fillRandom says for a fetch that gave no bytes) is the source's
// failure, not a disk's.
TEST(DefaultSource, thatFailsMakesNoTableAndEndsWithStatus1) {
    struct Case {
        int error;
        const char* cause;
    };
    // The two errors need different words: one means that the call is missing from the system, the
    // other that it gave nothing.
    const Case cases[] = {
        {ENOSYS, "das System kann das nicht"},
        {EIO, "sie liefert keine Zufallszahlen"},
    };
    const TemporaryFolder folder;
    const std::string path = folder.file("key.VUL");
    for (const Case& c : cases) {
        // Returns the error without touching the block, so a caller that ignored the result would
        // build a table from whatever stood there.
        const RandomFill failing = [&](std::span<std::uint8_t>) { return c.error; };
        // Once to standard output and once to a file, since the message promises in both cases
        // that no table was made.
        for (const std::vector<std::string>& arguments :
             {std::vector<std::string>{}, std::vector<std::string>{"--output", path}}) {
            const Ran ran = runCommands(arguments, {}, failing);
            EXPECT_EQ(ran.status, 1);
            EXPECT_EQ(ran.out, "");
            // Compared as a whole, so that the source's name, the cause and the ending all have to
            // be there and nothing else may follow.
            EXPECT_EQ(
                ran.err,
                std::string("vulo-table: Zufallsquelle des Systems (getrandom): Lesen fehlgeschlagen: ") +
                    c.cause + "; keine Tabelle gemacht\n");
            EXPECT_TRUE(folder.entries().empty()) << "a key file was written";
        }
    }
}

TEST(SystemSourceTable, goesToStandardOutputAsTheClockTablesDo) {
    const Ran ran = runCommands({"--source", "system"});
    ASSERT_EQ(ran.status, 0) << ran.err;
    EXPECT_EQ(ran.out.size(), 30611u);
    EXPECT_EQ(crLfLines(ran.out).size(), 520u);
    // The draws are new in each run, so the expected number of warning lines is derived from the
    // table itself instead of being fixed.
    const int repeated = repeatedGroupCount(groupsOf(ran.out));
    EXPECT_EQ(lineCount(ran.err), repeated == 0 ? 0u : 1u) << ran.err;
}

TEST(KeyFileOutput, isTheTableAndCrLfOwnerOnlyAndNeverClobbered) {
    const TemporaryFolder folder;
    const std::string path = folder.file("05032024.VUL");
    // The same arguments serve three runs: to a free name, to a taken one, and with --force added.
    const std::vector<std::string> generate = Qwert + std::vector<std::string>{"--output", path};

    ASSERT_EQ(runCommands(generate).status, 0);
    const std::string table = tableText(Qwert);
    // The file is the text of standard output and one more CR LF. The clock is given, so a second
    // run gives the same table to compare with.
    EXPECT_EQ(contentOf(path), table + "\r\n");
    EXPECT_EQ(modeOf(path), unsigned(S_IFREG | 0600));

    // The old file gets mode 0644 on purpose: after the forced replacement the mode must be 0600,
    // which shows that the new file does not take over the old one's mode.
    writeFile(path, "old key", 0644);
    const Ran refused = runCommands(generate);
    EXPECT_EQ(refused.status, 2);
    EXPECT_TRUE(refused.out.empty());
    EXPECT_NE(refused.err.find("--force"), std::string::npos) << refused.err;
    // A refusal must come before anything is cut short or written, so the old bytes have to be
    // whole.
    EXPECT_EQ(contentOf(path), "old key");

    ASSERT_EQ(runCommands(generate + std::vector<std::string>{"--force"}).status, 0);
    EXPECT_EQ(contentOf(path), table + "\r\n");
    EXPECT_EQ(modeOf(path), unsigned(S_IFREG | 0600)) << "a replaced key file is owner-only too";
    // A single name in the folder shows that no intermediate file stayed behind from any of the
    // three runs.
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"05032024.VUL"});
}

struct RepeatWarningCase {
    const char* name;
    std::vector<std::string> arguments;
    bool toFile;
    // For the standing clock all 5,000 places hold one of 26 groups, each of them repeated, so the
    // number is known. For a ticking clock -1 leaves it to the count made from the table.
    int repeated; // what the table is known to hold, -1 when it does not matter
};

// The standing clock appears twice, since the warning has to come no matter where the table goes.
const RepeatWarningCase RepeatWarningCases[] = {
    {"standing_clock_standard_output", Midnight, false, 26},
    {"standing_clock_key_file", Midnight, true, 26},
    {"ticking_clock", {"--start", "zzzzz", "--clock", "12:00:00.000", "--tick", "1"}, false, -1},
    {"widely_ticking_clock", {"--clock", "00:00:00.000", "--tick", "7919", "--start", "zzzzz"}, true, -1},
};

class WritingATable : public ::testing::TestWithParam<RepeatWarningCase> {};

TEST_P(WritingATable, warnsOfRepeatedGroupsByTheirNumber) {
    const RepeatWarningCase& c = GetParam();
    const TemporaryFolder folder;
    const std::string path = folder.file("key.VUL");
    const Ran ran =
        runCommands(c.toFile ? c.arguments + std::vector<std::string>{"--output", path} : c.arguments);
    ASSERT_EQ(ran.status, 0) << ran.err;
    // The groups are read from where the table went; with --output the standard output would be
    // the wrong place to look.
    const std::vector<std::string> groups = groupsOf(c.toFile ? contentOf(path) : ran.out);
    // Without this a table that could not be read back would count 0 repeats and be satisfied by
    // an empty standard error.
    ASSERT_EQ(groups.size(), 5000u);
    const int counted = repeatedGroupCount(groups);
    if (c.repeated >= 0) {
        EXPECT_EQ(counted, c.repeated);
    }
    if (counted == 0) {
        EXPECT_EQ(ran.err, "");
    } else {
        EXPECT_TRUE(isOneGermanLine(ran.err));
        // The expected words stop at "Gruppe", which also matches "Gruppen", so one comparison
        // serves a count of 1 and larger counts.
        EXPECT_NE(ran.err.find("Warnung: " + std::to_string(counted) + " Gruppe"), std::string::npos)
            << ran.err;
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, WritingATable, ::testing::ValuesIn(RepeatWarningCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Runs on the machine's own clock, so no group can be foretold. What can be checked is the size,
// the missing progress line and whether the warning agrees with the table.
TEST(RealClockTable, showsNoProgressWhereStandardErrorIsNoTerminal) {
    const Ran ran = runCommands({"--source", "clock"});
    ASSERT_EQ(ran.status, 0) << ran.err;
    EXPECT_EQ(ran.out.size(), 30611u);
    const int repeated = repeatedGroupCount(groupsOf(ran.out));
    // The progress line is redrawn with a carriage return, so a single CR on standard error would
    // give it away.
    EXPECT_EQ(ran.err.find('\r'), std::string::npos) << "no progress line";
    EXPECT_EQ(lineCount(ran.err), repeated == 0 ? 0u : 1u) << ran.err;
}

// --- Checking key files ---------------------------------------------------------------------------

struct VerifyCase {
    const char* name;
    // A key file ends in one more CR LF than the table text; both forms are accepted, and anything
    // else after the table is an error with its line number.
    std::string suffix; // after the table text
    // An offset into the table text. Byte 13 is the third letter of the first row, which starts at
    // 2 + 9 = 11, so aabab becomes aa#ab. Page 2 starts at 3,061, and two bytes on is the S of its
    // header.
    int byteToDamage;   // -1 for none
    int status;
    std::string firstLine; // words in the first line said
    // Line ends in the text that is checked: the report for status 0, the complaint otherwise.
    std::size_t lines;
};

// The standing clock's table has 26 groups, each repeated and listed in a line of its own after the
// summary and the check code.
const VerifyCase VerifyCases[] = {
    {"key_file", "\r\n", -1, 0, "5000 Gruppen, 26 verschiedene\n", 2 + 26},
    {"bare_table_text", "", -1, 0, "5000 Gruppen, 26 verschiedene\n", 2 + 26},
    {"bad_letter_in_row_1", "\r\n", 13, 1, "Zeile 3 der Datei: „aa#ab", 1},
    {"bad_header_of_page_2", "\r\n", 3061 + 2, 1, "Zeile 54 der Datei: „#eite 2“ statt „Seite 2“", 1},
    {"text_after_the_final_line_end", "\r\nx", -1, 1, "Zeile 522 der Datei: „x“", 1},
    {"text_instead_of_the_final_line_end", "x", -1, 1, "Zeile 521 der Datei: „x“", 1},
};

class VerifyJudges : public ::testing::TestWithParam<VerifyCase> {};

TEST_P(VerifyJudges, keyFilesAndTheIndexReadsThemAlike) {
    const VerifyCase& c = GetParam();
    const TemporaryFolder folder;
    // Standing clock, standing start: the same bytes in each run, which is what makes fixed
    // offsets and line numbers possible.
    std::string bytes = tableText(Midnight) + c.suffix;
    if (c.byteToDamage >= 0) {
        // '#' cannot stand anywhere in a table, so the damage is an error at whatever byte it
        // lands.
        bytes[c.byteToDamage] = '#';
    }
    const std::string path = folder.file("key.VUL");
    writeFile(path, bytes);

    const Ran ran = runCommands({"--verify", path});
    EXPECT_EQ(ran.status, c.status);
    // A report goes to standard output and a complaint to standard error; the checks below read
    // the one that belongs to the status.
    const std::string& said = c.status == 0 ? ran.out : ran.err;
    // Cut after the first line, so that the expected words are not found by accident in a later
    // one, such as the list of repeated groups.
    EXPECT_NE(said.substr(0, said.find('\n') + 1).find(c.firstLine), std::string::npos) << said;
    EXPECT_EQ(lineCount(said), c.lines) << said;
    if (c.status != 0) {
        EXPECT_TRUE(isOneGermanLine(ran.err));
        EXPECT_NE(ran.err.find("„" + path + "“"), std::string::npos) << "the message names the file";
    }

    const Ran index = runCommands({"--index", path});
    EXPECT_EQ(index.status, c.status);
    // Both commands must judge a file in the same words. If one of them got a parser or messages
    // of its own, this comparison would show it.
    EXPECT_EQ(index.err, ran.err);
}

INSTANTIATE_TEST_SUITE_P(Rows, VerifyJudges, ::testing::ValuesIn(VerifyCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct RepeatListCase {
    const char* name;
    std::vector<Placed> placed;
    // The number of different groups in the whole file, repeated ones counted once.
    int distinct;
    std::vector<std::string> expected; // every line after the summary and the check code
};

// In the second row four places lose their own group and together gain one new one, qwert: 5,000 -
// 4 + 1 = 4,997. The places are given out of order on purpose, since the report has to sort them
// by page, row and column.
const RepeatListCase RepeatListCases[] = {
    {"no_repeats", {}, 5000, {}},
    // Four groups replaced: aaaaa stays, qwert is new.
    {"one_group_twice_one_three_times",
     {{10, 50, 10, "qwert"}, {2, 3, 4, "aaaaa"}, {4, 10, 5, "qwert"}, {1, 2, 10, "qwert"}},
     4997,
     {"aaaaa: Seite 1, Zeile 1, Spalte 1; Seite 2, Zeile 3, Spalte 4",
      "qwert: Seite 1, Zeile 2, Spalte 10; Seite 4, Zeile 10, Spalte 5; Seite 10, Zeile 50, Spalte 10"}},
};

class VerifyLists : public ::testing::TestWithParam<RepeatListCase> {};

TEST_P(VerifyLists, repeatedGroupsWithTheirPlaces) {
    const RepeatListCase& c = GetParam();
    const TemporaryFolder folder;
    const std::string path = folder.file("hand.VUL");
    writeFile(path, handMadeKeyFile(c.placed));
    const Ran ran = runCommands({"--verify", path});
    ASSERT_EQ(ran.status, 0) << ran.err;
    std::vector<std::string> lines;
    // The report ends its lines in a bare LF, unlike tables, so crLfLines would find nothing here.
    // An unfinished last line would be dropped.
    for (std::size_t from = 0, end; (end = ran.out.find('\n', from)) != std::string::npos; from = end + 1) {
        lines.push_back(ran.out.substr(from, end - from));
    }
    // begin() + 2 below is only valid if both heading lines are there.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "5000 Gruppen, " + std::to_string(c.distinct) + " verschiedene");
    EXPECT_TRUE(lines[1].starts_with("Prüfcode: ")) << lines[1];
    // The complete rest is compared, so a group listed too often or in the wrong order fails, and
    // so does any line at all where nothing repeats.
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 2, lines.end()), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, VerifyLists, ::testing::ValuesIn(RepeatListCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct CheckCodeCase {
    const char* name;
    std::string suffix;
    // A byte offset into the table text. 11 + 4 is the last letter of the first group. The table
    // ends in five letters and CR LF, so its last group starts 7 bytes before the end, at 30,604.
    int offset; // where `replacement` goes, -1 for nowhere
    std::string replacement;
    bool sameAsSaved;
};

// The first two rows differ only in the end of the file and must give the same code, as the code
// is taken from the letters alone. The other two change one letter and one group, at the two ends
// of the table.
const CheckCodeCase CheckCodeCases[] = {
    {"as_saved", "\r\n", -1, "", true},
    {"without_the_final_cr_lf", "", -1, "", true},
    // Row 1 of page 1 starts at byte 11, after the empty line and "Seite 1".
    {"one_letter_of_one_group", "\r\n", 11 + 4, "z", false},
    {"last_group_of_the_table", "\r\n", 30611 - 7, "aaaaa", false},
};

class CheckCode : public ::testing::TestWithParam<CheckCodeCase> {};

TEST_P(CheckCode, namesTheTable) {
    const CheckCodeCase& c = GetParam();
    // Worked out once outside the program: the 25,000 letters of this table's rows without spaces or line
    // ends give through sha256sum af0f8074598fbf35...; its first eight bytes as one big-endian number,
    // written in ten base-26 digits a..z with the least significant first, spell "ruvfcavybg".
    const std::string known = "ruvfc avybg";
    std::string bytes = tableText(Qwert) + c.suffix;
    if (c.offset >= 0) {
        // Guards the test against itself: if the table already had these letters at that place,
        // nothing would be changed and the expected difference could not appear.
        ASSERT_NE(bytes.substr(c.offset, c.replacement.size()), c.replacement)
            << "the change must change something";
        // The replacement is as long as what it replaces, so the layout stays whole and the file
        // is still accepted.
        bytes.replace(c.offset, c.replacement.size(), c.replacement);
    }
    const TemporaryFolder folder;
    const std::string path = folder.file("key.VUL");
    writeFile(path, bytes);
    const std::string code = checkCodeOf(path);
    // Checked before the comparison, because an empty or garbled code would also be different from
    // the known one and would let the changed rows pass.
    EXPECT_TRUE(std::regex_match(code, std::regex("[a-z]{5} [a-z]{5}"))) << code;
    EXPECT_EQ(code == known, c.sameAsSaved) << code;
}

INSTANTIATE_TEST_SUITE_P(Rows, CheckCode, ::testing::ValuesIn(CheckCodeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- A place looked up, the check code spelled -----------------------------------------------------

// --verify's report on the worked table (Qwert), written down: the summary with the check code, and the
// groups that stand twice.
const std::string WorkedSummary = "5000 Gruppen, 4982 verschiedene\n"
                                  "Prüfcode: ruvfc avybg\n";
// Spells the ten letters of the check code with the German spelling alphabet, r as Richard and u
// as Ulrich. The comma in both halves marks the border between the two groups.
const std::string WorkedSpelled = "Prüfcode: r u v f c, a v y b g — Richard Ulrich Viktor Friedrich Cäsar, "
                                  "Anton Viktor Ypsilon Berta Gustav\n";
// 18 lines, which fits the summary: 5,000 groups with 4,982 different ones leave 18 over, and each
// listed group stands exactly twice. The list is sorted by group and names the places in reading
// order.
const std::string WorkedRepeats = "raaup: Seite 4, Zeile 19, Spalte 1; Seite 9, Zeile 47, Spalte 9\n"
                                  "rbyhl: Seite 4, Zeile 3, Spalte 2; Seite 5, Zeile 24, Spalte 5\n"
                                  "rcltd: Seite 8, Zeile 22, Spalte 2; Seite 8, Zeile 26, Spalte 10\n"
                                  "rfbbf: Seite 5, Zeile 41, Spalte 6; Seite 8, Zeile 39, Spalte 3\n"
                                  "rfrql: Seite 9, Zeile 33, Spalte 10; Seite 10, Zeile 15, Spalte 10\n"
                                  "rhamq: Seite 3, Zeile 38, Spalte 3; Seite 6, Zeile 49, Spalte 4\n"
                                  "rhhik: Seite 5, Zeile 39, Spalte 7; Seite 9, Zeile 21, Spalte 3\n"
                                  "rhxbp: Seite 9, Zeile 15, Spalte 3; Seite 10, Zeile 44, Spalte 10\n"
                                  "ricfy: Seite 9, Zeile 30, Spalte 3; Seite 9, Zeile 48, Spalte 3\n"
                                  "rimlo: Seite 2, Zeile 27, Spalte 5; Seite 4, Zeile 29, Spalte 9\n"
                                  "riwdu: Seite 4, Zeile 22, Spalte 9; Seite 9, Zeile 19, Spalte 4\n"
                                  "rjjkf: Seite 3, Zeile 49, Spalte 3; Seite 10, Zeile 43, Spalte 3\n"
                                  "rlqnk: Seite 4, Zeile 9, Spalte 4; Seite 7, Zeile 38, Spalte 4\n"
                                  "rpmeq: Seite 6, Zeile 19, Spalte 8; Seite 6, Zeile 36, Spalte 7\n"
                                  "rtstq: Seite 6, Zeile 31, Spalte 10; Seite 7, Zeile 7, Spalte 9\n"
                                  "ruyux: Seite 7, Zeile 20, Spalte 9; Seite 9, Zeile 19, Spalte 9\n"
                                  "rzbrr: Seite 3, Zeile 34, Spalte 10; Seite 7, Zeile 27, Spalte 2\n"
                                  "rzzxx: Seite 3, Zeile 33, Spalte 10; Seite 7, Zeile 26, Spalte 2\n";
// The end shared by the messages about a place that the table cannot have. It is kept in one piece
// so that a change of the wording is made here once.
const std::string Ranges =
    "die Tabelle hat die Seiten 1 bis 10, die Zeilen 1 bis 50 und die Spalten 1 bis 10";
const std::string NotAPlace = " ist keine Stelle aus Seite, Zeile und Spalte wie 3,12,4; ";

// Both output texts are compared as a whole in this suite, so a row has to give every character,
// line ends included.
struct LookupCase {
    const char* name;
    std::vector<std::string>
        arguments; // {} is a folder with key.VUL, the worked table, and bad.VUL, no table
    // 0 for an answer, 1 for a file that is read but is no key file, 2 for arguments or files that
    // are refused.
    int status;
    std::string out;
    std::string err; // {} as in the arguments
};

// Where two options do not go together there are rows for both orders, since the message must not
// depend on which one came first. Rows that name a.VUL or b.VUL without a folder rely on the
// refusal coming before any file is opened.
const LookupCase LookupCases[] = {
    // Without --spell the report stays as it always was.
    {"verify", {"--verify", "{}/key.VUL"}, 0, WorkedSummary + WorkedRepeats, ""},
    {"verify_spelled",
     {"--verify", "{}/key.VUL", "--spell"},
     0,
     WorkedSummary + WorkedSpelled + WorkedRepeats,
     ""},
    {"spelled_before_verify",
     {"--spell", "--verify", "{}/key.VUL"},
     0,
     WorkedSummary + WorkedSpelled + WorkedRepeats,
     ""},
    {"spelled_check_of_no_key_file",
     {"--verify", "{}/bad.VUL", "--spell"},
     1,
     "",
     "vulo-table: „{}/bad.VUL“: Zeile 1 der Datei: „Seite 1“ statt der Leerzeile vor „Seite 1“\n"},
    {"spell_alone", {"--spell"}, 2, "", "vulo-table: --spell nur zusammen mit --verify\n"},
    {"spell_with_a_table",
     {"--clock", "00:00:00.000", "--spell"},
     2,
     "",
     "vulo-table: --spell nur zusammen mit --verify\n"},
    {"spell_with_the_index",
     {"--index", "{}/key.VUL", "--spell"},
     2,
     "",
     "vulo-table: --index lässt sich nur mit --output und --force verbinden, nicht mit --spell\n"},
    {"spell_twice",
     {"--verify", "{}/key.VUL", "--spell", "--spell"},
     2,
     "",
     "vulo-table: --spell steht zweimal\n"},
    // The places are those of the worked table's decode index ("qwgry  1  1  1", "rzzxx* 7 26  2" ...).
    {"first_place", {"--place", "1,1,1", "{}/key.VUL"}, 0, "Seite 1, Zeile 1, Spalte 1: qwgry\n", ""},
    {"end_of_page_1", {"--place", "1,50,10", "{}/key.VUL"}, 0, "Seite 1, Zeile 50, Spalte 10: qwbhg\n", ""},
    {"start_of_page_2", {"--place", "2,1,1", "{}/key.VUL"}, 0, "Seite 2, Zeile 1, Spalte 1: qwfrm\n", ""},
    {"typed_with_spaces",
     {"--place", " 3 , 12 , 4 ", "{}/key.VUL"},
     0,
     "Seite 3, Zeile 12, Spalte 4: rldzb\n",
     ""},
    {"a_repeated_group", {"--place", "7,26,2", "{}/key.VUL"}, 0, "Seite 7, Zeile 26, Spalte 2: rzzxx\n", ""},
    {"last_place", {"--place", "10,50,10", "{}/key.VUL"}, 0, "Seite 10, Zeile 50, Spalte 10: rhkhw\n", ""},
    {"row_51",
     {"--place", "3,51,4", "{}/key.VUL"},
     2,
     "",
     "vulo-table: --place: Zeile 51 gibt es nicht; " + Ranges + "\n"},
    // A place the table cannot have is refused before the file is looked at.
    {"two_out_of_range_in_a_missing_file",
     {"--place", "0,1,11", "{}/none.VUL"},
     2,
     "",
     "vulo-table: --place: Seite 0 und Spalte 11 gibt es nicht; " + Ranges + "\n"},
    {"two_numbers",
     {"--place", "3,12", "{}/key.VUL"},
     2,
     "",
     "vulo-table: --place: „3,12“" + NotAPlace + Ranges + "\n"},
    {"no_key_file",
     {"--place", "1,1,1", "{}/bad.VUL"},
     1,
     "",
     "vulo-table: „{}/bad.VUL“: Zeile 1 der Datei: „Seite 1“ statt der Leerzeile vor „Seite 1“\n"},
    {"a_missing_file",
     {"--place", "1,1,1", "{}/none.VUL"},
     2,
     "",
     "vulo-table: „{}/none.VUL“: Datei lässt sich nicht lesen: die Datei existiert nicht\n"},
    {"a_folder",
     {"--place", "1,1,1", "{}"},
     2,
     "",
     "vulo-table: „{}“ ist ein Ordner, keine gewöhnliche Datei; gelesen werden nur Dateien und mit - die "
     "Standardeingabe\n"},
    {"without_a_file", {"--place", "1,1,1"}, 2, "", "vulo-table: --place braucht zwei Werte: S,Z,SP DATEI\n"},
    {"without_anything", {"--place"}, 2, "", "vulo-table: --place braucht zwei Werte: S,Z,SP DATEI\n"},
    {"an_option_for_the_file",
     {"--place", "1,1,1", "--spell"},
     2,
     "",
     "vulo-table: --place braucht zwei Werte: S,Z,SP DATEI, nicht die Option „--spell“ (ein Dateiname mit - "
     "am Anfang lässt sich als ./-name schreiben)\n"},
    {"a_word_after_the_file",
     {"--place", "1,1,1", "{}/key.VUL", "extra"},
     2,
     "",
     "vulo-table: unerwartetes Argument: „extra“ (ein Dateiname gehört hinter --output, --verify, --index "
     "oder "
     "--place S,Z,SP)\n"},
    {"place_twice",
     {"--place", "1,1,1", "a.VUL", "--place", "2,2,2", "b.VUL"},
     2,
     "",
     "vulo-table: --place steht zweimal, mit „1,1,1 a.VUL“ und „2,2,2 b.VUL“\n"},
    {"place_and_verify",
     {"--place", "1,1,1", "{}/key.VUL", "--verify", "{}/key.VUL"},
     2,
     "",
     "vulo-table: --place und --verify lassen sich nicht verbinden\n"},
    {"verify_and_place",
     {"--verify", "{}/key.VUL", "--place", "1,1,1", "{}/key.VUL"},
     2,
     "",
     "vulo-table: --place und --verify lassen sich nicht verbinden\n"},
    {"place_and_index",
     {"--place", "1,1,1", "{}/key.VUL", "--index", "{}/key.VUL"},
     2,
     "",
     "vulo-table: --index lässt sich nur mit --output und --force verbinden, nicht mit --place\n"},
    {"place_spelled",
     {"--place", "1,1,1", "{}/key.VUL", "--spell"},
     2,
     "",
     "vulo-table: --place lässt sich mit keiner anderen Option verbinden, hier mit --spell\n"},
    {"place_to_a_file",
     {"--place", "1,1,1", "{}/key.VUL", "--output", "{}/out.txt"},
     2,
     "",
     "vulo-table: --place lässt sich mit keiner anderen Option verbinden, hier mit --output\n"},
    {"place_with_a_start",
     {"--start", "qwert", "--place", "1,1,1", "{}/key.VUL"},
     2,
     "",
     "vulo-table: --place lässt sich mit keiner anderen Option verbinden, hier mit --start\n"},
};

void PrintTo(const LookupCase& c, std::ostream* out) {
    *out << c.name;
}

class LookingUp : public ::testing::TestWithParam<LookupCase> {};

TEST_P(LookingUp, answersExactlyOrRefusesInOneLine) {
    const LookupCase& c = GetParam();
    const TemporaryFolder folder;
    // Made by the program itself, not by hand, because the expected groups and places are those of
    // this very table.
    ASSERT_EQ(runCommands(Qwert + std::vector<std::string>{"--output", folder.file("key.VUL")}).status, 0);
    writeFile(folder.file("bad.VUL"), "Seite 1\r\n");
    // Taken after both files are in place, so that the comparison at the end shows only what the
    // command itself adds or removes.
    const std::vector<std::string> before = folder.entries();

    const Ran ran = runCommands(inFolder(c.arguments, folder.path()));
    EXPECT_EQ(ran.out, c.out);
    // inFolder works on lists, so the message goes in as a list with one entry and comes out by
    // front().
    EXPECT_EQ(ran.err, inFolder({c.err}, folder.path()).front());
    EXPECT_EQ(ran.status, c.status);
    EXPECT_EQ(folder.entries(), before) << "something was written";
}

INSTANTIATE_TEST_SUITE_P(Rows, LookingUp, ::testing::ValuesIn(LookupCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- A whole message, from places to groups and back --------------------------------------------------

const std::string Ambiguous = ": der Empfänger kann sie nicht eindeutig entschlüsseln";
// The ending for a group that stands at several places. When reading a message the program cannot
// choose between them, so it lists all of them and leaves the choice to the reader.
const std::string Context = ": welche Stelle gemeint ist, sagt nur der Zusammenhang";

struct MessageCase {
    const char* name;
    std::vector<std::string> arguments; // {} as in LookupCase
    // No value leaves the descriptor unset, which is a different case from an input that is open
    // but holds nothing useful, as in the rows for no places and no groups.
    std::optional<std::string> input;   // standard input; none: not open
    int status;
    std::string out;
    std::string err;         // {} as in the arguments
    // Takes precedence over `input`. It has a default so that the rows that do not need it can
    // leave it out.
    bool keyAsInput = false; // standard input is the worked table's key file
};

// Texts with a NUL byte carry the suffix s, as a plain literal would end at the NUL. One of them
// is written in two pieces, because \0 directly followed by 1 would be read as a single octal
// escape. "3,12,4" and its LF are seven bytes, so the NUL after them is the 8th.
const MessageCase MessageCases[] = {
    // The places and groups are those of the worked table, as --place and --verify give them.
    {"places_as_arguments_in_every_form",
     {"--encode", "{}/key.VUL", "3,12,4", "1/1/1", "10", "50", "10"},
     std::nullopt,
     0,
     "1. Seite 3, Zeile 12, Spalte 4: rldzb\n"
     "2. Seite 1, Zeile 1, Spalte 1: qwgry\n"
     "3. Seite 10, Zeile 50, Spalte 10: rhkhw\n",
     ""},
    {"places_from_standard_input",
     {"--encode", "{}/key.VUL"},
     "3,12,4; 1/1/1\r\n10 50 10\n",
     0,
     "1. Seite 3, Zeile 12, Spalte 4: rldzb\n"
     "2. Seite 1, Zeile 1, Spalte 1: qwgry\n"
     "3. Seite 10, Zeile 50, Spalte 10: rhkhw\n",
     ""},
    {"a_group_that_stands_twice_said_once",
     {"--encode", "{}/key.VUL", "7,26,2", "1,1,1", "7,26,2"},
     std::nullopt,
     1,
     "1. Seite 7, Zeile 26, Spalte 2: rzzxx*, auch Seite 3, Zeile 33, Spalte 10\n"
     "2. Seite 1, Zeile 1, Spalte 1: qwgry\n"
     "3. Seite 7, Zeile 26, Spalte 2: rzzxx*, auch Seite 3, Zeile 33, Spalte 10\n",
     "vulo-table: Gruppe 1 (rzzxx) steht auch an Seite 3, Zeile 33, Spalte 10" + Ambiguous + "\n"},
    {"places_the_table_does_not_have_keep_their_lines",
     {"--encode", "{}/key.VUL"},
     "1,1,1\n3,51,4\n3,x,4\n11 0 4\n",
     1,
     "1. Seite 1, Zeile 1, Spalte 1: qwgry\n"
     "2. „3,51,4“: unbekannt\n"
     "3. „3,x,4“: unbekannt\n"
     "4. „11 0 4“: unbekannt\n",
     "vulo-table: Angabe 2: Zeile 51 gibt es nicht; Zeile 1 bis 50\n"
     "vulo-table: Angabe 3: „3,x,4“ ist keine Stelle aus Seite, Zeile und Spalte wie 3,12,4\n"
     "vulo-table: Angabe 4: Seite 11 und Zeile 0 gibt es nicht; Seite 1 bis 10 und Zeile 1 bis 50\n"},
    {"a_control_character_in_a_place_is_escaped",
     {"--encode", "{}/key.VUL"},
     "3,\x1b[2J12,4",
     1,
     "1. „3,\\x1B[2J12,4“: unbekannt\n",
     "vulo-table: Angabe 1: „3,\\x1B[2J12,4“ ist keine Stelle aus Seite, Zeile und Spalte wie 3,12,4\n"},
    {"no_places", {"--encode", "{}/key.VUL"}, " \n;\n", 0, "", ""},
    {"the_key_file_from_standard_input_with_places_as_arguments",
     {"--encode", "-", "3,12,4"},
     std::nullopt,
     0,
     "1. Seite 3, Zeile 12, Spalte 4: rldzb\n",
     "",
     true},
    {"a_nul_byte_among_the_places",
     {"--encode", "{}/key.VUL"},
     "3,12,4\n\0"
     "1,1,1"s,
     2,
     "",
     "vulo-table: Standardeingabe: ein NUL-Byte als 8. Byte; eine Nachricht ist Text ohne NUL-Bytes\n"},
    // Refused before the key file's layout is looked at.
    {"a_nul_byte_beside_no_key_file",
     {"--encode", "{}/bad.VUL"},
     "\0"s,
     2,
     "",
     "vulo-table: Standardeingabe: ein NUL-Byte als 1. Byte; eine Nachricht ist Text ohne NUL-Bytes\n"},
    {"more_than_a_message_may_be",
     {"--encode", "{}/key.VUL"},
     std::string(1024 * 1024, ' ') + "1,1,1",
     2,
     "",
     "vulo-table: Standardeingabe: mehr als 1048576 Bytes (1 MiB); so lang ist keine Nachricht\n"},
    {"more_places_as_arguments_than_a_message_may_be",
     {"--encode", "{}/key.VUL", std::string(1024 * 1024 - 5, ' '), "1,1,1"},
     std::nullopt,
     2,
     "",
     "vulo-table: die Stellen: mehr als 1048576 Bytes (1 MiB); so lang ist keine Nachricht\n"},
    {"places_without_standard_input",
     {"--encode", "{}/key.VUL"},
     std::nullopt,
     2,
     "",
     "vulo-table: Standardeingabe: Datei lässt sich nicht lesen: nicht geöffnet\n"},
    {"places_for_no_key_file",
     {"--encode", "{}/bad.VUL", "1,1,1"},
     std::nullopt,
     1,
     "",
     "vulo-table: „{}/bad.VUL“: Zeile 1 der Datei: „Seite 1“ statt der Leerzeile vor „Seite 1“\n"},
    {"places_for_a_missing_file",
     {"--encode", "{}/none.VUL", "1,1,1"},
     std::nullopt,
     2,
     "",
     "vulo-table: „{}/none.VUL“: Datei lässt sich nicht lesen: die Datei existiert nicht\n"},
    {"both_from_standard_input",
     {"--encode", "-"},
     "1,1,1",
     2,
     "",
     "vulo-table: --encode -: ohne Stellen als Argumente liest --encode sie von der Standardeingabe; die "
     "Schlüsseldatei braucht dann einen Namen\n"},
    {"encode_without_a_file", {"--encode"}, std::nullopt, 2, "", "vulo-table: --encode braucht einen Wert\n"},
    {"encode_with_another_option",
     {"--encode", "{}/key.VUL", "1,1,1", "--spell"},
     std::nullopt,
     2,
     "",
     "vulo-table: --encode lässt sich mit keiner anderen Option verbinden, hier mit --spell\n"},
    {"encode_and_decode",
     {"--decode", "{}/key.VUL", "--encode", "{}/key.VUL", "1,1,1"},
     std::nullopt,
     2,
     "",
     "vulo-table: --encode lässt sich mit keiner anderen Option verbinden, hier mit --decode\n"},
    {"groups_in_any_case_with_spaces_anywhere",
     {"--decode", "{}/key.VUL"},
     "RLDZB qwgry\r\nrhk hw\n",
     0,
     "1. rldzb: Seite 3, Zeile 12, Spalte 4\n"
     "2. qwgry: Seite 1, Zeile 1, Spalte 1\n"
     "3. rhkhw: Seite 10, Zeile 50, Spalte 10\n",
     ""},
    {"groups_at_several_places_or_none",
     {"--decode", "{}/key.VUL"},
     "rzzxx hghfq rzzxx hghf rl1zb qwgry",
     1,
     "1. rzzxx*: Seite 3, Zeile 33, Spalte 10; Seite 7, Zeile 26, Spalte 2\n"
     "2. hghfq: unbekannt\n"
     "3. rzzxx*: Seite 3, Zeile 33, Spalte 10; Seite 7, Zeile 26, Spalte 2\n"
     "4. „hghf“: unbekannt\n"
     "5. „rl1zb“: unbekannt\n"
     "6. qwgry: Seite 1, Zeile 1, Spalte 1\n",
     "vulo-table: Gruppe 1 (rzzxx) steht mehrfach in der Tabelle, an Seite 3, Zeile 33, Spalte 10; Seite 7, "
     "Zeile 26, Spalte 2" +
         Context +
         "\n"
         "vulo-table: Gruppe 2 (hghfq) steht nicht in der Tabelle\n"
         "vulo-table: Gruppe 4: „hghf“ hat 4 statt 5 Buchstaben\n"
         "vulo-table: Gruppe 5: „rl1zb“ ist keine Gruppe aus Buchstaben a bis z\n"},
    {"no_groups", {"--decode", "{}/key.VUL"}, "\r\n", 0, "", ""},
    {"a_nul_byte_among_the_groups",
     {"--decode", "{}/key.VUL"},
     "rldzb\0"s,
     2,
     "",
     "vulo-table: Standardeingabe: ein NUL-Byte als 6. Byte; eine Nachricht ist Text ohne NUL-Bytes\n"},
    {"groups_for_no_key_file",
     {"--decode", "{}/bad.VUL"},
     "rldzb",
     1,
     "",
     "vulo-table: „{}/bad.VUL“: Zeile 1 der Datei: „Seite 1“ statt der Leerzeile vor „Seite 1“\n"},
    {"the_key_file_from_standard_input",
     {"--decode", "-"},
     "rldzb",
     2,
     "",
     "vulo-table: --decode -: --decode liest die Gruppen von der Standardeingabe; die Schlüsseldatei braucht "
     "einen Namen\n"},
    {"groups_as_arguments",
     {"--decode", "{}/key.VUL", "rldzb"},
     "rldzb",
     2,
     "",
     "vulo-table: unerwartetes Argument: „rldzb“ (ein Dateiname gehört hinter --output, --verify, --index "
     "oder "
     "--place S,Z,SP)\n"},
};

void PrintTo(const MessageCase& c, std::ostream* out) {
    *out << c.name;
}

class WholeMessage : public ::testing::TestWithParam<MessageCase> {};

TEST_P(WholeMessage, isALinePerItemAndEachWarningOnceWithTheStatusThatSaysWhetherAllIsClear) {
    const MessageCase& c = GetParam();
    const TemporaryFolder folder;
    ASSERT_EQ(runCommands(Qwert + std::vector<std::string>{"--output", folder.file("key.VUL")}).status, 0);
    writeFile(folder.file("bad.VUL"), "Seite 1\r\n");
    ConsoleSetup setup;
    // The input is a real descriptor on a real file, as when a shell redirects it. In rows with
    // neither form setup.input keeps its default, and the run has no standard input.
    if (c.keyAsInput) {
        setup.input = ::open(folder.file("key.VUL").c_str(), O_RDONLY | O_CLOEXEC);
    } else if (c.input) {
        // Written into the same folder before the listing is taken, so it does not count as
        // something the command wrote.
        writeFile(folder.file("message.txt"), *c.input);
        setup.input = ::open(folder.file("message.txt").c_str(), O_RDONLY | O_CLOEXEC);
    }
    const std::vector<std::string> before = folder.entries();

    const Ran ran = runCommands(inFolder(c.arguments, folder.path()), setup);
    // The test opened the descriptor and closes it after the run; it must stay open until
    // runCommands has returned.
    if (setup.input >= 0) {
        ::close(static_cast<int>(setup.input));
    }
    EXPECT_EQ(ran.out, c.out);
    EXPECT_EQ(ran.err, inFolder({c.err}, folder.path()).front());
    EXPECT_EQ(ran.status, c.status);
    // These commands only read, so the folder has to look the same whether they answered or
    // refused.
    EXPECT_EQ(folder.entries(), before) << "something was written";
}

INSTANTIATE_TEST_SUITE_P(Rows, WholeMessage, ::testing::ValuesIn(MessageCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Hostile sizes are answered whole: 100,000 places, and a megabyte of letters with its short rest named.
TEST(WholeMessage, aHundredThousandPlacesAndAMegabyteOfLettersAreAnsweredWhole) {
    const TemporaryFolder folder;
    ASSERT_EQ(runCommands(Qwert + std::vector<std::string>{"--output", folder.file("key.VUL")}).status, 0);
    std::string places;
    for (int i = 0; i < 100000; ++i) {
        // Alternates two ways of writing a place and two separators. Both pieces are 7 bytes long,
        // so the input is 700,000 bytes, and the last item, number 100,000, is the second kind
        // because its index 99,999 is odd.
        places += i % 2 == 0 ? "1,1,1\r\n" : "3/12/4;";
    }
    std::string letters;
    while (letters.size() < 1024 * 1024) {
        letters += "rldzb";
    }
    // Exactly the largest size allowed, where one byte more would be refused. 1,048,576 = 209,715
    // * 5 + 1, so a single letter remains as an item of its own.
    letters.resize(1024 * 1024); // 209,715 groups and an "r"
    writeFile(folder.file("places.txt"), places);
    writeFile(folder.file("letters.txt"), letters);

    ConsoleSetup setup;
    setup.input = ::open(folder.file("places.txt").c_str(), O_RDONLY | O_CLOEXEC);
    const Ran encoded = runCommands({"--encode", folder.file("key.VUL")}, setup);
    ::close(static_cast<int>(setup.input));
    // Only the beginning of a long text goes into the failure message, as a wrong answer could be
    // megabytes long.
    EXPECT_EQ(encoded.status, 0) << encoded.err.substr(0, 200);
    EXPECT_EQ(encoded.err, "");
    EXPECT_EQ(lineCount(encoded.out), 100000u);
    EXPECT_TRUE(encoded.out.starts_with(
        "1. Seite 1, Zeile 1, Spalte 1: qwgry\n2. Seite 3, Zeile 12, Spalte 4: rldzb\n"))
        << encoded.out.substr(0, 200);
    EXPECT_TRUE(encoded.out.ends_with("\n100000. Seite 3, Zeile 12, Spalte 4: rldzb\n"));

    // The setup is used again with another input; the first descriptor has been closed by now, so
    // this takes its place without leaking it.
    setup.input = ::open(folder.file("letters.txt").c_str(), O_RDONLY | O_CLOEXEC);
    const Ran decoded = runCommands({"--decode", folder.file("key.VUL")}, setup);
    ::close(static_cast<int>(setup.input));
    EXPECT_EQ(decoded.status, 1);
    // One short item at the end must not spoil the others: it gets its number and its reason,
    // while the status 1 says that not everything was clear.
    EXPECT_EQ(decoded.err, "vulo-table: Gruppe 209716: „r“ hat 1 statt 5 Buchstaben\n");
    EXPECT_EQ(lineCount(decoded.out), 209716u);
    EXPECT_TRUE(decoded.out.starts_with("1. rldzb: Seite 3, Zeile 12, Spalte 4\n"))
        << decoded.out.substr(0, 200);
    EXPECT_TRUE(
        decoded.out.ends_with("\n209715. rldzb: Seite 3, Zeile 12, Spalte 4\n209716. „r“: unbekannt\n"));
}

// --- The decode index -----------------------------------------------------------------------------

// What an index line may hold: at 10 characters to the inch a generic queue's margins leave 77 columns on
// A4, and the layout keeps some of that spare for printers with wider margins.
constexpr std::size_t IndexWidth = 74;

// The expected index is computed from the key file by code that shares nothing with the program,
// and then compared line by line. A mistake in the program's sorting or layout therefore cannot
// hide in the expectation.
TEST(DecodeIndex, listsEveryPlaceSortedByGroupWithinThePrintedWidth) {
    const TemporaryFolder folder;
    const std::string path = folder.file("key.VUL");
    ASSERT_EQ(runCommands(Qwert + std::vector<std::string>{"--output", path}).status, 0);
    const Ran ran = runCommands({"--index", path});
    ASSERT_EQ(ran.status, 0) << ran.err;
    EXPECT_EQ(ran.err, "");

    // The expected index, built here from the table's lines with a sort of its own.
    struct Entry {
        std::string group;
        int page, row, column;
    };
    std::vector<Entry> entries;
    int page = 0;
    int row = 0;
    for (const std::string& line : crLfLines(contentOf(path))) {
        // Page and row are kept while reading: a header sets the page and starts the rows again at
        // 0.
        if (line.starts_with("Seite ")) {
            page = std::stoi(line.substr(6));
            row = 0;
        } else if (line.size() == 59) {
            ++row;
            for (int column = 1; column <= 10; ++column) {
                // Column 1 starts at character 0 and column 10 at 54, six characters apart.
                entries.push_back({line.substr((column - 1) * 6, 5), page, row, column});
            }
        }
    }
    ASSERT_EQ(entries.size(), 5000u);
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        // By group first, then by page, row and column, so that repeated groups list their places
        // in reading order. No two entries are equal in all four, so the result does not depend on
        // the sort being stable.
        return std::tie(a.group, a.page, a.row, a.column) < std::tie(b.group, b.page, b.row, b.column);
    });
    std::map<std::string, int> count;
    for (const Entry& e : entries) {
        ++count[e.group];
    }
    std::vector<std::string> expected;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        char shown[32];
        const Entry& e = entries[i];
        // Five letters, a star or a space, then the page in two and row and column in three
        // characters each: 14 in all, as in "rzzxx* 7 26  2". Five of these with four spaces
        // between them make 74, the width allowed for a line.
        std::snprintf(shown, sizeof shown, "%s%c%2d%3d%3d", e.group.c_str(), count[e.group] > 1 ? '*' : ' ',
                      e.page, e.row, e.column);
        // Every fifth entry opens a new line, which gives 1,000 lines for 5,000 places. The
        // separating space goes before an entry, so no line ends in one.
        if (i % 5 == 0) {
            expected.emplace_back(shown);
        } else {
            expected.back() += std::string(" ") + shown;
        }
    }

    EXPECT_TRUE(ran.out.ends_with("\r\n"));
    std::vector<std::string> lines = crLfLines(ran.out);
    EXPECT_EQ(lineCount(ran.out), lines.size()) << "no bare LF";
    for (const std::string& line : lines) {
        // size() counts bytes, which equals printed columns only as long as the index is plain
        // ASCII. This is where a heading with an umlaut would differ, and it is written as
        // "Pruefcode". The heading itself is exactly 74 characters long.
        EXPECT_LE(line.size(), IndexWidth) << line;
        EXPECT_FALSE(line.ends_with(' ')) << line;
    }
    // Two lines of heading and 1,000 lines of entries. The indexing below depends on them being
    // there.
    ASSERT_EQ(lines.size(), 2u + 1000u);
    // The check code of the --clock 08:15:00.000 --tick 3 table from qwert, as worked out for CheckCode.
    EXPECT_EQ(lines[0], "VULO-Index  Pruefcode ruvfc avybg  S Seite, Z Zeile, Sp Spalte, * mehrfach");
    EXPECT_EQ(lines[1], "Gruppe S  Z Sp Gruppe S  Z Sp Gruppe S  Z Sp Gruppe S  Z Sp Gruppe S  Z Sp");
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 2, lines.end()), expected);
}

TEST(DecodeIndex, marksEveryPlaceOfARepeatedGroup) {
    const TemporaryFolder folder;
    const std::string path = folder.file("hand.VUL");
    // Groups aaaaa, aaaab, ... in reading order; aaaaa also at 2/3/4, and qwert at three places instead of
    // aaaat (1/2/10), abaxd (4/10/5) and aahkh (10/50/10).
    writeFile(path,
              handMadeKeyFile(
                  {{10, 50, 10, "qwert"}, {2, 3, 4, "aaaaa"}, {4, 10, 5, "qwert"}, {1, 2, 10, "qwert"}}));
    const Ran ran = runCommands({"--index", path});
    ASSERT_EQ(ran.status, 0) << ran.err;
    const std::vector<std::string> lines = crLfLines(ran.out);
    ASSERT_EQ(lines.size(), 2u + 1000u);
    // aaaaa takes two entries because it stands at two places, which moves all groups after it by
    // one: the first line ends with aaaad instead of aaaae.
    EXPECT_EQ(lines[2], "aaaaa* 1  1  1 aaaaa* 2  3  4 aaaab  1  1  2 aaaac  1  1  3 aaaad  1  1  4");
    EXPECT_EQ(lines[3], "aaaae  1  1  5 aaaaf  1  1  6 aaaag  1  1  7 aaaah  1  1  8 aaaai  1  1  9");
    EXPECT_EQ(lines[4], "aaaaj  1  1 10 aaaak  1  2  1 aaaal  1  2  2 aaaam  1  2  3 aaaan  1  2  4");
    // The last of the 1,002 lines. A page of two digits uses up the space that otherwise follows
    // the star, so "qwert*10" is right and not a missing space.
    EXPECT_EQ(lines[1001], "aahkf 10 50  8 aahkg 10 50  9 qwert* 1  2 10 qwert* 4 10  5 qwert*10 50 10");
    // Two stars for aaaaa, three for qwert and one in the explanation: a star at a group that
    // stands once would be counted too.
    EXPECT_EQ(std::count(ran.out.begin(), ran.out.end(), '*'), 2 + 3 + 1) << "and the one in the heading";
}

TEST(DecodeIndex, goesToAFileAsSafelyAsATable) {
    const TemporaryFolder folder;
    const std::string key = folder.file("key.VUL");
    const std::string index = folder.file("index.txt");
    // A clock one millisecond before midnight that ticks by 17, so the table behind this index
    // comes from a clock that passes the end of the day.
    ASSERT_EQ(runCommands({"--clock", "23:59:59.999", "--tick", "17", "--output", key}).status, 0);
    // What the same command writes to standard output serves as the expectation for the file, so
    // the two ways cannot drift apart.
    const std::string shown = runCommands({"--index", key}).out;
    ASSERT_EQ(runCommands({"--index", key, "--output", index}).status, 0);
    EXPECT_EQ(contentOf(index), shown);
    EXPECT_EQ(modeOf(index), unsigned(S_IFREG | 0600));

    writeFile(index, "old index");
    const Ran refused = runCommands({"--index", key, "--output", index});
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("--force"), std::string::npos) << refused.err;
    // Without --force the old index must survive; only the run with it below may replace the file.
    EXPECT_EQ(contentOf(index), "old index");
    ASSERT_EQ(runCommands({"--index", key, "--output", index, "--force"}).status, 0);
    EXPECT_EQ(contentOf(index), shown);
}

struct SameFileCase {
    const char* name;
    // The folder also holds hard.VUL, a second name of key.VUL, and an empty folder sub.
    std::vector<std::string> arguments; // {} is the folder, which holds key.VUL
    bool keyAsInput;                    // standard input is key.VUL
};

// The first row lacks --force and would be refused anyway because the file exists, but the test
// wants the sameness named as the cause. The others use names that differ as text, or no name at
// all, so comparing paths would not be enough.
const SameFileCase SameFileCases[] = {
    {"same_name", {"--index", "{}/key.VUL", "--output", "{}/key.VUL"}, false},
    {"same_name_forced", {"--index", "{}/key.VUL", "--output", "{}/key.VUL", "--force"}, false},
    {"hard_link", {"--index", "{}/key.VUL", "--output", "{}/hard.VUL", "--force"}, false},
    {"through_a_folder_and_back",
     {"--index", "{}/key.VUL", "--output", "{}/sub/../key.VUL", "--force"},
     false},
    {"standard_input_is_the_file", {"--index", "-", "--output", "{}/key.VUL", "--force"}, true},
    {"standard_input_is_a_hard_link", {"--index", "-", "--output", "{}/hard.VUL", "--force"}, true},
};

class IndexOntoItsKeyFile : public ::testing::TestWithParam<SameFileCase> {};

TEST_P(IndexOntoItsKeyFile, isRefusedAndWritesNothing) {
    const SameFileCase& c = GetParam();
    const TemporaryFolder folder;
    const std::string key = folder.file("key.VUL");
    ASSERT_EQ(runCommands(Midnight + std::vector<std::string>{"--output", key}).status, 0);
    const std::string table = contentOf(key);
    // A hard link is the same inode under another name. Neither the text of the path nor following
    // symbolic links shows that the two are one file.
    ASSERT_EQ(::link(key.c_str(), folder.file("hard.VUL").c_str()), 0);
    // The path through sub/.. needs the folder to exist, since the system looks it up on the way.
    ASSERT_EQ(::mkdir(folder.file("sub").c_str(), 0755), 0);
    const std::vector<std::string> before = folder.entries();
    const int input = c.keyAsInput ? ::open(key.c_str(), O_RDONLY | O_CLOEXEC) : -1;

    // In order: no failure of standard output, standard error is no terminal, and the descriptor
    // that serves as standard input, -1 for none.
    const Ran ran = runCommands(inFolder(c.arguments, folder.path()), {0, false, input});
    if (input >= 0) {
        ::close(input);
    }
    EXPECT_EQ(ran.status, 2);
    EXPECT_TRUE(ran.out.empty());
    EXPECT_TRUE(isOneGermanLine(ran.err));
    EXPECT_NE(ran.err.find("aus der der Index gelesen wird"), std::string::npos) << ran.err;
    // The key file is compared byte for byte. With --force an index written here would have
    // destroyed the only copy of the table that it was read from.
    EXPECT_EQ(contentOf(key), table);
    EXPECT_EQ(folder.entries(), before);
}

INSTANTIATE_TEST_SUITE_P(Rows, IndexOntoItsKeyFile, ::testing::ValuesIn(SameFileCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Standard output opened onto the key file that is read (vulo-table --verify K 1<>K) would overwrite it
// with what is written about it, in every mode that reads a key file.
struct OutputOntoInputCase {
    const char* name;
    std::vector<std::string> arguments; // {} is the folder, which holds key.VUL
    bool keyAsInput;                    // standard input is key.VUL
    int status;
    // The complete text on standard error; empty for the row that is allowed.
    std::string message; // {} is the folder
};

// By name and through standard input for --verify, --index and --place, because the message names
// the input differently in the two cases, and each command has its own words for what it was going
// to write.
const OutputOntoInputCase OutputOntoInputCases[] = {
    {"check_by_name",
     {"--verify", "{}/key.VUL"},
     false,
     2,
     "vulo-table: Standardausgabe ist dieselbe Datei wie „{}/key.VUL“, die geprüft wird; der Bericht braucht "
     "eine eigene Datei\n"},
    {"check_of_standard_input",
     {"--verify", "-"},
     true,
     2,
     "vulo-table: Standardausgabe ist dieselbe Datei wie die Standardeingabe, die geprüft wird; der Bericht "
     "braucht eine eigene Datei\n"},
    {"index_by_name",
     {"--index", "{}/key.VUL"},
     false,
     2,
     "vulo-table: Standardausgabe ist dieselbe Datei wie „{}/key.VUL“, aus der der Index gelesen wird; der "
     "Index braucht eine eigene Datei\n"},
    {"index_of_standard_input",
     {"--index", "-"},
     true,
     2,
     "vulo-table: Standardausgabe ist dieselbe Datei wie die Standardeingabe, aus der der Index gelesen "
     "wird; "
     "der Index braucht eine eigene Datei\n"},
    {"place_by_name",
     {"--place", "1,1,1", "{}/key.VUL"},
     false,
     2,
     "vulo-table: Standardausgabe ist dieselbe Datei wie „{}/key.VUL“, aus der die Gruppe gelesen wird; die "
     "Antwort braucht eine eigene Datei\n"},
    {"place_of_standard_input",
     {"--place", "1,1,1", "-"},
     true,
     2,
     "vulo-table: Standardausgabe ist dieselbe Datei wie die Standardeingabe, aus der die Gruppe gelesen "
     "wird; die Antwort braucht eine eigene Datei\n"},
    {"spelled_check_by_name",
     {"--verify", "{}/key.VUL", "--spell"},
     false,
     2,
     "vulo-table: Standardausgabe ist dieselbe Datei wie „{}/key.VUL“, die geprüft wird; der Bericht braucht "
     "eine eigene Datei\n"},
    // Written to a file of its own, the index does not go to standard output, wherever that leads.
    {"index_to_a_file_of_its_own", {"--index", "{}/key.VUL", "--output", "{}/index.txt"}, false, 0, ""},
};

void PrintTo(const OutputOntoInputCase& c, std::ostream* out) {
    *out << c.name;
}

class OutputOntoItsInput : public ::testing::TestWithParam<OutputOntoInputCase> {};

TEST_P(OutputOntoItsInput, isRefusedAndTheKeyFileStays) {
    const OutputOntoInputCase& c = GetParam();
    const TemporaryFolder folder;
    const std::string key = folder.file("key.VUL");
    const std::string table = handMadeKeyFile({});
    writeFile(key, table);
    ConsoleSetup setup;
    // Opened without O_TRUNC, so the key file is still whole when the command starts. O_APPEND
    // would put anything written at its end, where the comparison below finds it.
    setup.output = ::open(key.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    // A separate open of the same file, so the two descriptors share nothing but the file they
    // lead to.
    setup.input = c.keyAsInput ? ::open(key.c_str(), O_RDONLY | O_CLOEXEC) : -1;
    // If the open failed, the run would have no such output, and the test would not show what it
    // is meant to show.
    ASSERT_GE(setup.output, 0);

    const Ran ran = runCommands(inFolder(c.arguments, folder.path()), setup);
    for (const int fd : {setup.input, setup.output}) {
        if (fd >= 0) {
            ::close(fd);
        }
    }
    EXPECT_EQ(ran.err, inFolder({c.message}, folder.path()).front());
    EXPECT_EQ(ran.status, c.status);
    // Checked in the allowed row too: there the index goes to index.txt while standard output
    // still leads to the key file, which must not receive anything.
    EXPECT_EQ(contentOf(key), table) << "the key file was written to";
}

INSTANTIATE_TEST_SUITE_P(Rows, OutputOntoItsInput, ::testing::ValuesIn(OutputOntoInputCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Refused arguments ----------------------------------------------------------------------------

struct ArgumentCase {
    const char* name;
    std::vector<std::string> arguments; // {} is an empty folder
    // Pieces that have to appear, in any order and anywhere in the line. The suite checks causes
    // and names rather than full wording, so small changes to a sentence do not break it.
    std::vector<std::string> words;     // that must stand in the complaint
};

// Rows with --output or with files that do not exist also show that a refusal comes before
// anything is created or opened. The rows with a line end, with invalid UTF-8 and with 100,000
// characters are about how an argument is echoed: escaped as \x0A or \xFF, and shortened in the
// middle.
const ArgumentCase ArgumentCases[] = {
    {"group_too_short", {"--start", "abcd"}, {"--start", "„abcd“"}},
    {"group_with_capital", {"--start", "abCde"}, {"„abCde“"}},
    {"group_with_umlaut", {"--start", "abcdä"}, {"„abcdä“"}},
    {"missing_group", {"--start"}, {"--start braucht einen Wert"}},
    {"unknown_option", {"--seed", "1"}, {"unbekannte Option", "„--seed“"}},
    {"unknown_short_option", {"-x"}, {"unbekannte Option", "„-x“"}},
    {"plain_word", {"table.VUL"}, {"unerwartetes Argument", "„table.VUL“"}},
    {"stray_word_after_options", {"--clock", "00:00:00.000", "extra"}, {"unerwartetes Argument", "„extra“"}},
    {"lone_dash", {"-"}, {"unerwartetes Argument", "„-“"}},
    {"hour_24", {"--clock", "24:00:00.000"}, {"--clock", "„24:00:00.000“"}},
    {"no_milliseconds", {"--clock", "12:00:00"}, {"„12:00:00“"}},
    {"minute_60", {"--clock", "12:60:00.000"}, {"„12:60:00.000“"}},
    {"tick_of_a_day", {"--clock", "00:00:00.000", "--tick", "86400000"}, {"--tick", "„86400000“"}},
    {"negative_tick", {"--clock", "00:00:00.000", "--tick", "-1"}, {"„-1“"}},
    {"tick_without_clock", {"--tick", "5"}, {"--tick", "--clock"}},
    {"unknown_source", {"--source", "dice"}, {"--source", "„dice“", "clock oder system"}},
    {"source_in_capitals", {"--source", "System"}, {"--source", "„System“"}},
    {"missing_source", {"--source"}, {"--source braucht einen Wert"}},
    {"source_twice",
     {"--source", "clock", "--source", "system"},
     {"--source steht zweimal", "„clock“", "„system“"}},
    {"same_source_twice", {"--source", "system", "--source", "system"}, {"--source steht zweimal"}},
    {"system_source_with_a_clock",
     {"--source", "system", "--clock", "00:00:00.000"},
     {"--source system", "--clock"}},
    {"clock_and_tick_before_the_system_source",
     {"--clock", "00:00:00.000", "--tick", "1", "--source", "system"},
     {"--source system", "--clock"}},
    {"system_source_with_a_tick", {"--source", "system", "--tick", "5"}, {"--source system", "--tick"}},
    {"system_source_with_a_clock_and_output",
     {"--source", "system", "--clock", "00:00:00.000", "--output", "{}/key.VUL"},
     {"--source system", "--clock"}},
    {"verify_with_a_source", {"--verify", "{}/x.VUL", "--source", "system"}, {"--verify", "--source"}},
    {"index_with_a_source", {"--index", "{}/x.VUL", "--source", "clock"}, {"--index", "--source"}},
    {"force_without_output", {"--force"}, {"--force", "--output"}},
    {"bad_group_with_output", {"--start", "ab1de", "--output", "{}/out.VUL"}, {"„ab1de“"}},
    {"bad_clock_with_output", {"--clock", "noon", "--output", "{}/out.VUL"}, {"„noon“"}},
    {"empty_output_name", {"--output", ""}, {"--output", "leer"}},
    {"dash_as_the_output", {"--output", "-"}, {"Standardausgabe"}},
    {"option_name_as_the_output", {"--output", "--force"}, {"Option „--force“"}},
    {"option_name_as_the_file_to_verify", {"--verify", "--force"}, {"Option „--force“"}},
    {"option_name_as_the_group", {"--start", "--output", "{}/x.VUL"}, {"Option „--output“"}},
    {"start_twice",
     {"--start", "aaaaa", "--start", "bbbbb"},
     {"--start steht zweimal", "„aaaaa“", "„bbbbb“"}},
    {"output_twice", {"--output", "{}/a.VUL", "--output", "{}/b.VUL"}, {"--output steht zweimal", "a.VUL“"}},
    {"force_twice", {"--output", "{}/a.VUL", "--force", "--force"}, {"--force steht zweimal"}},
    {"clock_twice", {"--clock", "00:00:00.000", "--clock", "00:00:00.000"}, {"--clock steht zweimal"}},
    {"verify_twice", {"--verify", "{}/a.VUL", "--verify", "{}/b.VUL"}, {"--verify steht zweimal"}},
    {"index_twice", {"--index", "{}/a.VUL", "--index", "{}/a.VUL"}, {"--index steht zweimal"}},
    {"version_with_a_word", {"--version", "extra"}, {"--version steht allein", "„extra“"}},
    {"help_with_a_word", {"--help", "extra"}, {"--help steht allein", "„extra“"}},
    {"help_after_a_word", {"extra", "--help"}, {"--help steht allein", "„extra“"}},
    {"short_help_with_an_option", {"--start", "aaaaa", "-h"}, {"-h steht allein", "„--start“"}},
    {"help_twice", {"--help", "--help"}, {"--help steht allein"}},
    {"missing_file_to_verify", {"--verify", "{}/key.VUL"}, {"key.VUL“", "die Datei existiert nicht"}},
    {"folder_to_verify", {"--verify", "{}"}, {"ist ein Ordner, keine gewöhnliche Datei"}},
    {"verify_with_generation", {"--verify", "{}/x.VUL", "--start", "aaaaa"}, {"--verify", "--start"}},
    {"missing_file_to_index", {"--index", "{}/key.VUL"}, {"key.VUL“", "die Datei existiert nicht"}},
    {"folder_to_index", {"--index", "{}"}, {"ist ein Ordner, keine gewöhnliche Datei"}},
    {"index_with_a_clock", {"--index", "{}/x.VUL", "--clock", "00:00:00.000"}, {"--index", "--clock"}},
    {"index_with_a_start", {"--start", "aaaaa", "--index", "{}/x.VUL"}, {"--index", "--start"}},
    {"index_and_verify", {"--index", "{}/x.VUL", "--verify", "{}/x.VUL"}, {"--index", "--verify"}},
    {"index_without_a_file", {"--index"}, {"--index braucht einen Wert"}},
    {"newline_in_an_argument", {"--start", "ab\ncd"}, {"„ab\\x0Acd“"}},
    {"bytes_that_are_not_utf8", {"--start", "ab\xff\xfe"}, {"„ab\\xFF\\xFE“"}},
    {"long_argument_is_shortened", {"--clock", std::string(100'000, '7')}, {"7…7"}},
};

class RefusedArguments : public ::testing::TestWithParam<ArgumentCase> {};

TEST_P(RefusedArguments, endWithStatus2AndOneLineNamingTheCause) {
    const ArgumentCase& c = GetParam();
    const TemporaryFolder folder;
    const Ran ran = runCommands(inFolder(c.arguments, folder.path()));
    EXPECT_EQ(ran.status, 2);
    EXPECT_TRUE(ran.out.empty()) << ran.out.substr(0, 200);
    // For the argument with a line end inside, this is what fails if the byte is echoed as it is,
    // since the complaint would then have two lines.
    EXPECT_TRUE(isOneGermanLine(ran.err));
    for (const std::string& word : c.words) {
        EXPECT_NE(ran.err.find(word), std::string::npos) << "„" << word << "“ missing in: " << ran.err;
    }
    // Holds for the argument of 100,000 characters as well; the limit is generous enough for the
    // temporary folder's path.
    EXPECT_LT(ran.err.size(), 400u) << "an echoed argument is shortened";
    // The folder starts empty, so any entry at all was made by a command that should have refused.
    EXPECT_TRUE(folder.entries().empty()) << "something was written";
}

INSTANTIATE_TEST_SUITE_P(Rows, RefusedArguments, ::testing::ValuesIn(ArgumentCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The help is searched for a few lines that a user depends on; the exact text is compared in the
// test below.
TEST(HelpAndVersion, sayWhatTheyAreAskedFor) {
    const Ran version = runCommands({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "vulo-table 1.1.0.0\n");
    for (const char* help : {"--help", "-h"}) {
        const Ran ran = runCommands({help});
        EXPECT_EQ(ran.status, 0);
        EXPECT_EQ(ran.err, "");
        for (const char* word :
             {"--verify DATEI", "--index DATEI", "Exit-Status", "lp -o media=A4", "--source system"}) {
            EXPECT_NE(ran.out.find(word), std::string::npos) << word;
        }
    }
}

// The Linux help, byte for byte as it stood before Windows got a help of its own
// (tests/windows/help-windows.txt): the system's terms come from the platform, and Linux's are these.
TEST(HelpAndVersion, theLinuxHelpIsTheOneItWas) {
    // The macro is a string literal that the compiler joins with the rest of the path. Binary mode
    // keeps the bytes as they are.
    std::ifstream file(VULO_SOURCE_DIR "/tests/cli/help-linux.txt", std::ios::binary);
    ASSERT_TRUE(file) << "tests/cli/help-linux.txt";
    // istreambuf_iterator hands over every byte including white space, which
    // istream_iterator<char> would skip.
    const std::string expected{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    const Ran ran = runCommands({"--help"});
    EXPECT_EQ(ran.status, 0);
    EXPECT_EQ(ran.out, expected);
    EXPECT_EQ(runCommands({"/?"}).status, 2) << "/? is Windows' way of asking for help, not Linux's";
}

// --- Targets and inputs ---------------------------------------------------------------------------

struct WritingCommand {
    const char* name;
    std::vector<std::string> arguments; // {} is the target, {key} a key file beside it
};

// With and without --force, because --force permits the replacement of a file and not of a folder,
// a link or a device.
const WritingCommand WritingCommands[] = {
    {"table", {"--clock", "00:00:00.000", "--output", "{}"}},
    {"table_replacing", {"--clock", "00:00:00.000", "--output", "{}", "--force"}},
    {"index_replacing", {"--index", "{key}", "--output", "{}", "--force"}},
};

class NamesThatAreNoFile : public ::testing::TestWithParam<std::tuple<TargetKind, WritingCommand>> {};

TEST_P(NamesThatAreNoFile, areLeftAsTheyAreWithStatus2) {
    const auto& [kind, command] = GetParam();
    const TemporaryFolder folder;
    const PlacedTarget target = placeTarget(kind, folder.path());
    // Some kinds of target cannot be made everywhere. Such a test is reported as skipped with its
    // reason, neither passed without checking anything nor failed.
    if (!target.made) {
        GTEST_SKIP() << target.whyNot;
    }
    // The key file is written for all three commands although one needs it; it stands before the
    // listing is taken and so does not disturb the comparison.
    const std::string key = folder.file("key.VUL");
    writeFile(key, handMadeKeyFile({}));
    std::vector<std::string> arguments = command.arguments;
    for (std::string& argument : arguments) {
        argument = argument == "{}" ? target.path : argument == "{key}" ? key : argument;
    }
    const std::vector<std::string> before = folder.entries();

    const Ran ran = runCommands(arguments);
    EXPECT_EQ(ran.status, 2);
    EXPECT_TRUE(ran.out.empty());
    EXPECT_TRUE(isOneGermanLine(ran.err));
    // The path in German quotation marks, directly followed by the words for this kind of target,
    // so a message that names the wrong kind does not pass.
    EXPECT_NE(ran.err.find("„" + target.path + "“ " + notAFileWording(kind)), std::string::npos) << ran.err;
    // An empty text means that the target is as it was placed, which the list of names alone
    // cannot show.
    EXPECT_EQ(target.changes(), "");
    EXPECT_EQ(folder.entries(), before);
}

INSTANTIATE_TEST_SUITE_P(Rows, NamesThatAreNoFile,
                         ::testing::Combine(::testing::ValuesIn(namesThatAreNoFile()),
                                            ::testing::ValuesIn(WritingCommands)),
                         [](const auto& info) {
                             // Two parameters make one name, the kind and the command joined by an
                             // underscore, so that each combination is unique.
                             std::string name = std::string(targetKindName(std::get<0>(info.param))) + "_" +
                                                std::get<1>(info.param).name;
                             // The words for a kind may hold spaces or other characters that
                             // googletest does not allow in a name; these become underscores. The
                             // cast is needed because isalnum is undefined for negative values,
                             // which a plain char can have.
                             std::replace_if(
                                 name.begin(), name.end(),
                                 [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
                             return name;
                         });

struct UnusableCase {
    const char* name;
    TargetKind kind;                    // placed at {}
    std::vector<std::string> arguments; // {} is the placed target
    // The placed target is opened by the test itself before the run, so it has to be something
    // that opens at once. A FIFO without a writer would block right there.
    bool targetAsInput;                 // standard input is the placed target
    int status;
    std::string cause; // words that name the cause
};

// Devices and FIFOs must be turned away by their kind before any reading: /dev/zero does not end,
// and a FIFO without a writer keeps an ordinary open waiting. The 1 GiB file appears by name and
// as standard input with different causes, its length in one case and its first line in the other.
const UnusableCase UnusableCases[] = {
    {"verify_the_zero_device",
     TargetKind::Nothing,
     {"--verify", "/dev/zero"},
     false,
     2,
     "ist eine Gerätedatei"},
    {"verify_a_fifo_without_a_writer",
     TargetKind::Fifo,
     {"--verify", "{}"},
     false,
     2,
     "ist ein FIFO (benannte Pipe)"},
    {"index_of_a_fifo", TargetKind::Fifo, {"--index", "{}"}, false, 2, "ist ein FIFO (benannte Pipe)"},
    {"verify_a_folder", TargetKind::Folder, {"--verify", "{}"}, false, 2, "ist ein Ordner"},
    {"verify_a_dangling_link",
     TargetKind::DanglingLink,
     {"--verify", "{}"},
     false,
     2,
     "die Datei existiert nicht"},
    {"verify_a_1_gib_sparse_file",
     TargetKind::SparseFile,
     {"--verify", "{}"},
     false,
     1,
     "länger als eine Schlüsseldatei"},
    {"verify_1_gib_on_standard_input",
     TargetKind::SparseFile,
     {"--verify", "-"},
     true,
     1,
     "Zeile 1 der Datei:"},
    {"verify_a_missing_file", TargetKind::Nothing, {"--verify", "{}"}, false, 2, "die Datei existiert nicht"},
    {"output_into_a_missing_folder",
     TargetKind::Nothing,
     {"--output", "{}/key.VUL"},
     false,
     2,
     "der Ordner existiert nicht"},
    // The target is refused before the malformed key file is read as one.
    {"index_of_an_old_key_into_a_missing_folder",
     TargetKind::RegularFile,
     {"--index", "{}", "--output", "{}.d/i"},
     false,
     2,
     "der Ordner existiert nicht"},
    {"output_below_a_file",
     TargetKind::SparseFile,
     {"--output", "{}/key.VUL"},
     false,
     2,
     "ein Teil des Pfades ist kein Ordner"},
    {"output_to_a_new_folder_name", TargetKind::Nothing, {"--output", "{}/"}, false, 2, "endet mit /"},
    {"output_to_a_folder_name_ending_in_slash",
     TargetKind::Folder,
     {"--output", "{}/"},
     false,
     2,
     "ist ein Ordner, keine Datei"},
    {"output_name_too_long",
     TargetKind::Folder,
     {"--output", "{}/" + std::string(300, 'k')},
     false,
     2,
     "der Name ist zu lang"},
};

class UnusableTargetsAndInputs : public ::testing::TestWithParam<UnusableCase> {};

TEST_P(UnusableTargetsAndInputs, endInOneLineNamingTheCause) {
    const UnusableCase& c = GetParam();
    const TemporaryFolder folder;
    const PlacedTarget target = placeTarget(c.kind, folder.path());
    if (!target.made) {
        GTEST_SKIP() << target.whyNot;
    }
    std::vector<std::string> arguments = c.arguments;
    for (std::string& argument : arguments) {
        // Only the first mark is replaced, which is enough because no argument here has two. The
        // path may have something appended, as in "{}/key.VUL" or "{}.d/i".
        if (const std::size_t at = argument.find("{}"); at != std::string::npos) {
            argument.replace(at, 2, target.path);
        }
    }
    const std::vector<std::string> before = folder.entries();
    const int input = c.targetAsInput ? ::open(target.path.c_str(), O_RDONLY | O_CLOEXEC) : -1;
    const Ran ran = runCommands(arguments, {0, false, input});
    if (input >= 0) {
        ::close(input);
    }
    EXPECT_EQ(ran.status, c.status);
    // Holds for status 1 as well: a file that turns out to be no key file must not leave half a
    // report on standard output.
    EXPECT_TRUE(ran.out.empty());
    EXPECT_TRUE(isOneGermanLine(ran.err));
    EXPECT_NE(ran.err.find(c.cause), std::string::npos) << ran.err;
    EXPECT_EQ(target.changes(), "");
    EXPECT_EQ(folder.entries(), before);
}

INSTANTIATE_TEST_SUITE_P(Rows, UnusableTargetsAndInputs, ::testing::ValuesIn(UnusableCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A table that takes seconds is not made for a target that is refused anyway: on a terminal the progress
// line would show before the complaint.
struct EarlyRefusalCase {
    const char* name;
    // Joined to the folder's path, so "." names the folder itself and "new/" a name that can only
    // be a folder.
    std::string target; // below a folder that holds old.VUL
    bool force;
};

// Four different reasons to refuse. Only the folder needs --force, so that it is not turned away
// merely because something already stands at the name.
const EarlyRefusalCase EarlyRefusalCases[] = {
    {"existing_file", "old.VUL", false},
    {"missing_folder", "missing/key.VUL", false},
    {"folder_to_replace", ".", true},
    {"new_folder_name", "new/", false},
};

class RefusedTarget : public ::testing::TestWithParam<EarlyRefusalCase> {};

TEST_P(RefusedTarget, isReportedBeforeTheTableIsMade) {
    const EarlyRefusalCase& c = GetParam();
    const TemporaryFolder folder;
    writeFile(folder.file("old.VUL"), "old key");
    std::vector<std::string> arguments{"--output", folder.file(c.target)};
    if (c.force) {
        arguments.push_back("--force");
    }
    // Standard error counts as a terminal here, which is the condition under which a progress line
    // may be shown at all.
    const Ran ran = runCommands(arguments, {0, true, -1});
    EXPECT_EQ(ran.status, 2);
    // The complaint has to be the very first thing written, and it names the target as the user
    // gave it.
    EXPECT_TRUE(ran.err.starts_with("vulo-table: „" + folder.file(c.target) + "“")) << ran.err;
    EXPECT_TRUE(isOneGermanLine(ran.err)) << "no progress line before the complaint";
    EXPECT_EQ(contentOf(folder.file("old.VUL")), "old key");
    // old.VUL alone: neither a new file nor the missing folder was made.
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"old.VUL"});
}

INSTANTIATE_TEST_SUITE_P(Rows, RefusedTarget, ::testing::ValuesIn(EarlyRefusalCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct OutputCommand {
    const char* name;
    std::vector<std::string> arguments; // {} is a key file
};

// One row for each kind of text that goes to standard output, as any of them can meet a full disk
// or a closed pipe.
const OutputCommand OutputCommands[] = {
    {"table", Midnight},
    {"help", {"--help"}},
    {"version", {"--version"}},
    {"verify", {"--verify", "{}"}},
    {"index", {"--index", "{}"}},
    {"verify_spelled", {"--verify", "{}", "--spell"}},
    {"place", {"--place", "1,1,1", "{}"}},
};

// How writing to standard output fails, and the cause a user reads for it.
struct OutputFailure {
    const char* name;
    // The errno with which writing fails in this run. It is handed to the captured console, so no
    // full disk or broken pipe is needed.
    int error;
    std::string cause;
};

const OutputFailure OutputFailures[] = {
    {"full", ENOSPC, "der Datenträger ist voll"},
    {"reader_gone", EPIPE, "der Empfänger liest nicht mehr"},
    {"closed", EBADF, "nicht geöffnet"},
};

// Needed for readable failures here as well, since this struct is a parameter through the tuple
// that Combine makes.
void PrintTo(const OutputFailure& failure, std::ostream* out) {
    *out << failure.name;
}

// Seven commands with three failures each, 21 tests. The pairing shows that no command treats a
// failed write as success.
class StandardOutputFailing : public ::testing::TestWithParam<std::tuple<OutputCommand, OutputFailure>> {};

TEST_P(StandardOutputFailing, endsWithStatus1AndTheCause) {
    const auto& [command, failure] = GetParam();
    const TemporaryFolder folder;
    writeFile(folder.file("key.VUL"), handMadeKeyFile({}));
    std::vector<std::string> arguments = command.arguments;
    for (std::string& argument : arguments) {
        argument = argument == "{}" ? folder.file("key.VUL") : argument;
    }
    const Ran ran = runCommands(arguments, {failure.error, false, -1});
    // 1 and not 2: the arguments were fine, but the work could not be completed.
    EXPECT_EQ(ran.status, 1);
    // The standing clock's table has repeated groups, yet only the failure may be reported. A
    // warning about a table that did not arrive would make a second line.
    EXPECT_TRUE(isOneGermanLine(ran.err));
    EXPECT_NE(ran.err.find("Standardausgabe"), std::string::npos) << ran.err;
    EXPECT_NE(ran.err.find(failure.cause), std::string::npos) << ran.err;
}

INSTANTIATE_TEST_SUITE_P(Rows, StandardOutputFailing,
                         ::testing::Combine(::testing::ValuesIn(OutputCommands),
                                            ::testing::ValuesIn(OutputFailures)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::get<1>(info.param).name;
                         });

// Standard output that the shell opened for reading only fails like a closed one (EBADF), but it is
// there; the message must not send the user looking for a closed descriptor.
struct UnwritableOutputCase {
    const char* name;
    bool closed; // closed, or open for reading only
    std::string cause;
};

// Both rows give EBADF on writing, so the messages can differ only if the program looks at the
// descriptor itself.
const UnwritableOutputCase UnwritableOutputCases[] = {
    {"read_only", false, "Standardausgabe: Schreiben fehlgeschlagen: sie ist nur zum Lesen geöffnet\n"},
    {"closed", true, "Standardausgabe: Schreiben fehlgeschlagen: nicht geöffnet\n"},
};

class UnwritableStandardOutput : public ::testing::TestWithParam<UnwritableOutputCase> {};

TEST_P(UnwritableStandardOutput, isNamedForWhatItIs) {
    const UnwritableOutputCase& c = GetParam();
    const TemporaryFolder folder;
    writeFile(folder.file("out"), "");
    int output = ::open(folder.file("out").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(output, 0);
    // From here until the run nothing should be opened: the system gives out the lowest free
    // number, so a new file could get this one and the output would be open again.
    if (c.closed) {
        ::close(output); // the number stays, the descriptor is gone
    }
    ConsoleSetup setup;
    setup.output = output;
    const Ran ran = runCommands({"--version"}, setup);
    // Closed here only if it was not closed before. Closing the number twice could hit a
    // descriptor that something else has opened in the meantime.
    if (!c.closed) {
        ::close(output);
    }
    EXPECT_EQ(ran.status, 1);
    EXPECT_EQ(ran.err, "vulo-table: " + c.cause);
}

INSTANTIATE_TEST_SUITE_P(Rows, UnwritableStandardOutput, ::testing::ValuesIn(UnwritableOutputCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct SmallDiskCase {
    const char* name;
    std::vector<std::string> arguments; // {} is the small file system, {key} a key file elsewhere
    // With an old key in place the row also shows that a failed replacement leaves the old file
    // whole.
    bool oldFileThere;                  // key.VUL on the small file system holds an old key
    bool readOnly;
    // 1 if the writing fails on the way, 2 if the target is refused before the work begins.
    int status;
    std::string cause;
};

// A table has more than 30,000 bytes and an index with its 1,002 lines even more, so neither fits
// on 16 KiB.
const SmallDiskCase SmallDiskCases[] = {
    {"full_disk_new_file", Midnight + std::vector<std::string>{"--output", "{}/key.VUL"}, false, false, 1,
     "der Datenträger ist voll"},
    {"full_disk_replacing", Midnight + std::vector<std::string>{"--output", "{}/key.VUL", "--force"}, true,
     false, 1, "der Datenträger ist voll"},
    {"full_disk_index",
     {"--index", "{key}", "--output", "{}/index.txt"},
     false,
     false,
     1,
     "der Datenträger ist voll"},
    // A folder that takes no new files is found before the work, so it is a refusal.
    {"read_only_file_system", Midnight + std::vector<std::string>{"--output", "{}/key.VUL"}, false, true, 2,
     "das Dateisystem ist schreibgeschützt"},
    {"read_only_file_system_index",
     {"--index", "{key}", "--output", "{}/index.txt"},
     false,
     true,
     2,
     "das Dateisystem ist schreibgeschützt"},
};

class SmallFileSystemTarget : public ::testing::TestWithParam<SmallDiskCase> {};

TEST_P(SmallFileSystemTarget, leavesItAsItWasAndNamesTheCause) {
    const SmallDiskCase& c = GetParam();
    std::string whyNot;
    // Mounting needs rights that a test run may not have. `whyNot` then says what was missing, and
    // the test is skipped.
    const auto disk = SmallFileSystem::mount(16 * 1024, whyNot);
    if (!disk) {
        GTEST_SKIP() << whyNot;
    }
    // The key file to be indexed lies outside the small file system, where it would not fit.
    const TemporaryFolder elsewhere;
    const std::string key = elsewhere.file("key.VUL");
    writeFile(key, handMadeKeyFile({}));
    if (c.oldFileThere) {
        writeFile(disk->file("key.VUL"), OldKey);
    }
    // Comes after the old file is written, since nothing can be put there any more afterwards.
    if (c.readOnly) {
        ASSERT_TRUE(disk->makeReadOnly());
    }
    std::vector<std::string> arguments = c.arguments;
    for (std::string& argument : arguments) {
        argument = argument == "{key}" ? key : inFolder({argument}, disk->path()).front();
    }
    std::vector<std::string> before;
    // Listed directly with a directory iterator, whose order is unspecified; both lists are
    // therefore sorted before they are compared.
    for (const auto& entry : std::filesystem::directory_iterator(disk->path())) {
        before.push_back(entry.path().filename().string());
    }

    const Ran ran = runCommands(arguments);
    EXPECT_EQ(ran.status, c.status);
    EXPECT_TRUE(isOneGermanLine(ran.err));
    EXPECT_NE(ran.err.find(c.cause), std::string::npos) << ran.err;
    std::vector<std::string> after;
    for (const auto& entry : std::filesystem::directory_iterator(disk->path())) {
        after.push_back(entry.path().filename().string());
    }
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    // A temporary file left on a full disk would go on using the space that is missing, so even
    // after a failure the same names have to be there as before.
    EXPECT_EQ(after, before) << "a temporary file or a part of the file was left";
    if (c.oldFileThere) {
        // Shows that the old key is not cut short before the new one is complete, even with
        // --force on a full disk.
        EXPECT_EQ(contentOf(disk->file("key.VUL")), OldKey);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, SmallFileSystemTarget, ::testing::ValuesIn(SmallDiskCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A regular file that the step that replaces could not replace is refused before the table is made, with
// status 2, as any other target that cannot be written: not after five seconds with status 1, and never
// with a hidden copy left behind.
enum class Lock { ImmutableFile, AppendOnlyFile, AppendOnlyFolder, ForeignInStickyFolder, LongPath };

struct UnreplaceableCase {
    const char* name;
    Lock lock;
    std::string cause; // completes "„NAME“ …"
};

// The causes differ as they call for different action by the user: flags to remove, another user
// to ask, or a shorter path to choose.
const UnreplaceableCase UnreplaceableCases[] = {
    {"immutable_file", Lock::ImmutableFile,
     "ist als unveränderlich markiert (chattr +i) und lässt sich nicht ersetzen"},
    {"append_only_file", Lock::AppendOnlyFile,
     "darf nur verlängert werden (chattr +a) und lässt sich nicht ersetzen"},
    {"append_only_folder", Lock::AppendOnlyFolder,
     "steht in einem Ordner, aus dem keine Namen entfernt werden dürfen (chattr +a), und lässt sich dort "
     "nicht ersetzen"},
    {"another_users_file_in_a_sticky_folder", Lock::ForeignInStickyFolder,
     "gehört einem anderen Benutzer und steht in einem Ordner mit Sticky-Bit (wie /tmp), in dem nur er sie "
     "ersetzen darf"},
    {"hidden_name_beyond_path_max", Lock::LongPath,
     "lässt sich nicht ersetzen: der Pfad ist zu lang für den versteckten Zwischennamen, den das Ersetzen "
     "braucht"},
};

// Sets inode flags (FS_IMMUTABLE_FL, FS_APPEND_FL) as chattr does; false where the file system has none.
bool setFlags(const std::string& path, int flags) {
    // Reading rights are enough for this request, and O_RDONLY also opens a folder, which some of
    // the locks are set on. O_NONBLOCK keeps the open from waiting on special files.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return false;
    }
    // The request replaces the whole set of flags instead of adding to it, which is why passing 0
    // later takes away whatever was set here.
    const bool set = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return set;
}

// A folder below `base` deep enough that `folder/k` is 4,095 bytes long, one byte below PATH_MAX.
std::string folderForLongestPath(const std::string& base) {
    // PATH_MAX counts the closing NUL, so with 4,096 the longest path has 4,095 bytes. Less the
    // two of "/k" this leaves 4,093 for the folder.
    const std::size_t wanted = PATH_MAX - 1 - std::string("/k").size();
    std::string folder = base;
    while (folder.size() < wanted) {
        // A single name may have at most 255 bytes on Linux file systems, so the length is made up
        // of steps of up to 200 letters and a slash. From a base of 20 bytes, 20 full steps reach
        // 4,040; then min(200, 4,093 - 4,040 - 1) = 52 letters and the slash give 4,093.
        const std::size_t step = std::min<std::size_t>(200, wanted - folder.size() - 1);
        folder += "/" + std::string(std::max<std::size_t>(step, 1), 'd');
        ::mkdir(folder.c_str(), 0700);
    }
    return folder;
}

// The commands run by the unprivileged user nobody, in a child process, as a user who may not remove
// other users' names from a sticky folder.
Ran runAsNobody(const std::vector<std::string>& arguments) {
    // The child has its own memory, so its result has to come back through a pipe and its exit
    // status. Its standard output is not passed on; callers get the status and the complaint.
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) {
        return {};
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        constexpr uid_t Nobody = 65534;
        // The order matters: once the user is changed, the process may no longer change its
        // groups. If any step fails the child ends with 99, a status that no test expects, instead
        // of running the command with too many rights.
        if (::setgroups(0, nullptr) != 0 || ::setgid(Nobody) != 0 || ::setuid(Nobody) != 0) {
            ::_exit(99);
        }
        // Runs as on a terminal, so that a progress line before a complaint would be noticed. The
        // child then leaves by _exit, which skips the exit handlers and buffered output inherited
        // from the test program.
        const Ran ran = runCommands(arguments, {0, true, -1});
        (void)::write(pipeEnds[1], ran.err.data(), ran.err.size());
        ::_exit(ran.status);
    }
    ::close(pipeEnds[1]);
    Ran ran;
    char buffer[4096];
    // Reads to the end before waiting for the child. The other way round, a child with more to say
    // than the pipe holds would wait for a reader while the parent waits for it. The end comes
    // only because the parent has closed its own writing end.
    for (ssize_t got; (got = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) {
        ran.err.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child that was ended by a signal has no exit status; -1 cannot be mistaken for one.
    ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return ran;
}

void PrintTo(const UnreplaceableCase& c, std::ostream* out) {
    *out << c.name;
}

class UnreplaceableTarget : public ::testing::TestWithParam<UnreplaceableCase> {};

TEST_P(UnreplaceableTarget, isRefusedBeforeTheTableIsMadeWithStatus2) {
    const UnreplaceableCase& c = GetParam();
    std::string whyNot;
    // 64 KiB have room for a table of some 30 KB, so a refusal here cannot be due to a full disk.
    // A file system of its own also limits what the flags can affect.
    const auto disk = SmallFileSystem::mount(64 * 1024, whyNot);
    if (!disk) {
        GTEST_SKIP() << whyNot;
    }
    // The long path gets its folder from the helper that builds it level by level. The mkdir that
    // follows then finds the folder already there, and its result is not looked at.
    const std::string folder =
        c.lock == Lock::LongPath ? folderForLongestPath(disk->path()) : disk->file("keys");
    ::mkdir(folder.c_str(), 0700);
    const std::string key = folder + "/k";
    writeFile(key, OldKey);
    bool locked = true;
    switch (c.lock) {
    case Lock::ImmutableFile:
        locked = setFlags(key, FS_IMMUTABLE_FL);
        break;
    case Lock::AppendOnlyFile:
        locked = setFlags(key, FS_APPEND_FL);
        break;
    // The flag sits on the folder: names may be added but not removed, so a plain write of a new
    // file would still work while a replacement would not.
    case Lock::AppendOnlyFolder:
        locked = setFlags(folder, FS_APPEND_FL);
        break;
    case Lock::ForeignInStickyFolder:
        // A folder like /tmp, and a file in it, both of a user other than the one who runs vulo-table.
        locked = ::chmod(folder.c_str(), 01777) == 0 && ::chown(folder.c_str(), 1000, 1000) == 0 &&
                 ::chown(key.c_str(), 1000, 1000) == 0 && ::chmod(disk->path().c_str(), 0711) == 0 &&
                 ::chmod(std::filesystem::path(disk->path()).parent_path().c_str(), 0711) == 0;
        break;
    case Lock::LongPath:
        // The key's own path is just short enough to be used, so only the longer hidden name
        // beside it can be the trouble. The exact length is asserted because the row tests nothing
        // if the path comes out shorter.
        ASSERT_EQ(key.size(), std::size_t{PATH_MAX - 1});
        break;
    }
    // Inode flags are not offered by every file system and need privileges, as do the changes of
    // owner. Without the lock the file could be replaced, and the test would fail for the wrong
    // reason.
    if (!locked) {
        GTEST_SKIP() << "this file system takes no such lock: " << std::strerror(errno);
    }
    const std::vector<std::string> before = entriesOf(folder);
    const std::vector<std::string> arguments{"--output", key, "--force"};
    // The sticky bit does not hold back a process with root's rights, so that row has to run as an
    // ordinary user.
    const Ran ran = c.lock == Lock::ForeignInStickyFolder ? runAsNobody(arguments)
                                                          : runCommands(arguments, {0, true, -1});
    // The flags come off before anything is checked, so that the files can be removed when the
    // test cleans up, whatever the outcome. For rows that set no flags this changes nothing.
    for (const std::string& path : {key, folder}) {
        setFlags(path, 0);
    }
    EXPECT_EQ(ran.status, 2) << ran.err;
    EXPECT_TRUE(isOneGermanLine(ran.err)) << "no progress line before the complaint";
    EXPECT_NE(ran.err.find(c.cause), std::string::npos) << ran.err;
    EXPECT_EQ(contentOf(key), OldKey);
    // Replacing goes through a hidden name beside the target, so a copy left behind would show up
    // as a second entry.
    EXPECT_EQ(entriesOf(folder), before) << "a copy was left behind";
}

INSTANTIATE_TEST_SUITE_P(Rows, UnreplaceableTarget, ::testing::ValuesIn(UnreplaceableCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A folder that may be written but not read, as nobody finds it: a folder of nobody's own of mode 0300,
// another user's drop box of mode 0733 or 1733. A plain write works there, and so does a save, new or
// replacing nobody's own file; a folder that truly takes no file is refused with that cause.
struct WriteOnlyCase {
    const char* name;
    // Modes without the read bit for nobody: 0300 and 0733 allow entering and writing but not
    // listing. 0100 and 0500 lack the write bit, so there a refusal is right.
    mode_t mode;
    bool nobodysFolder;                 // owned by nobody, else by root
    // With the sticky bit in 1733 a replacement is allowed because nobody owns the old file,
    // unlike in the row of UnreplaceableTarget where it belongs to someone else.
    bool oldFile;                       // nobody's own old table stands at the name
    std::vector<std::string> arguments; // {} the folder, {key} a key file nobody may read
    int status;
    std::string message; // {} the folder
};

const WriteOnlyCase WriteOnlyCases[] = {
    {"own_folder_0300_new_file",
     0300,
     true,
     false,
     {"--clock", "00:00:00.000", "--output", "{}/k.VUL"},
     0,
     ""},
    {"own_folder_0300_replaced",
     0300,
     true,
     true,
     {"--clock", "00:00:00.000", "--output", "{}/k.VUL", "--force"},
     0,
     ""},
    {"drop_box_0733_new_file",
     0733,
     false,
     false,
     {"--clock", "00:00:00.000", "--output", "{}/k.VUL"},
     0,
     ""},
    {"drop_box_0733_replaced",
     0733,
     false,
     true,
     {"--clock", "00:00:00.000", "--output", "{}/k.VUL", "--force"},
     0,
     ""},
    {"sticky_drop_box_1733_replaced",
     01733,
     false,
     true,
     {"--clock", "00:00:00.000", "--output", "{}/k.VUL", "--force"},
     0,
     ""},
    {"index_into_a_drop_box_0733", 0733, false, false, {"--index", "{key}", "--output", "{}/k.VUL"}, 0, ""},
    {"own_folder_0100_takes_no_file",
     0100,
     true,
     false,
     {"--clock", "00:00:00.000", "--output", "{}/k.VUL"},
     2,
     "vulo-table: „{}/k.VUL“ lässt sich nicht schreiben: keine Berechtigung zum Schreiben\n"},
    {"own_folder_0500_takes_no_file",
     0500,
     true,
     false,
     {"--clock", "00:00:00.000", "--output", "{}/k.VUL"},
     2,
     "vulo-table: „{}/k.VUL“ lässt sich nicht schreiben: keine Berechtigung zum Schreiben\n"},
};

void PrintTo(const WriteOnlyCase& c, std::ostream* out) {
    *out << c.name;
}

class WriteOnlyFolder : public ::testing::TestWithParam<WriteOnlyCase> {};

TEST_P(WriteOnlyFolder, isSavedIntoOrRefusedWithItsTrueCause) {
    const WriteOnlyCase& c = GetParam();
    // Both the change of owner below and the step down to nobody need root.
    if (::geteuid() != 0) {
        GTEST_SKIP() << "running vulo-table as the user nobody needs root";
    }
    constexpr uid_t Nobody = 65534;
    const TemporaryFolder root;
    // nobody has to pass through this folder to reach the one under test. If the outer one shut it
    // out, every row would end in a refusal.
    ASSERT_EQ(::chmod(root.path().c_str(), 0755), 0);
    const std::string folder = root.file("drop");
    const std::string key = root.file("key.VUL");
    writeFile(key, handMadeKeyFile({}), 0644);
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    const std::string target = folder + "/k.VUL";
    if (c.oldFile) {
        writeFile(target, OldKey, 0600);
        ASSERT_EQ(::chown(target.c_str(), Nobody, Nobody), 0);
    }
    if (c.nobodysFolder) {
        ASSERT_EQ(::chown(folder.c_str(), Nobody, Nobody), 0);
    }
    // Set last and by chmod: the mode given to mkdir is reduced by the umask, and the old file has
    // to be put in place first.
    ASSERT_EQ(::chmod(folder.c_str(), c.mode), 0);
    std::vector<std::string> arguments = inFolder(c.arguments, folder);
    for (std::string& argument : arguments) {
        argument = argument == "{key}" ? key : argument;
    }
    // The folder gets its ordinary mode back right afterwards, so the checks and the clean-up do
    // not depend on the mode under test.
    const Ran ran = runAsNobody(arguments);
    ::chmod(folder.c_str(), 0700);

    EXPECT_EQ(ran.status, c.status) << ran.err;
    if (c.status == 0) {
        // Nothing on standard error but, for a table, the warning about its repeated groups.
        EXPECT_TRUE(ran.err.empty() || ran.err.find("Warnung") != std::string::npos) << ran.err;
        const std::string written = contentOf(target);
        EXPECT_NE(written, OldKey);
        // A table begins with an empty line and its first header, an index with its heading. The
        // first argument tells which of the two the row asked for.
        EXPECT_TRUE(written.starts_with(c.arguments[0] == "--index" ? "VULO-Index" : "\r\nSeite 1\r\n"));
        // The mask takes in the setuid, setgid and sticky bits besides the nine permissions, so
        // the file must not have picked up any of them from its folder.
        EXPECT_EQ(modeOf(target) & 07777, 0600U);
        EXPECT_EQ(entriesOf(folder), std::vector<std::string>{"k.VUL"}) << "a copy was left";
    } else {
        EXPECT_EQ(ran.err, inFolder({c.message}, folder)[0]);
        EXPECT_TRUE(isOneGermanLine(ran.err));
        EXPECT_EQ(entriesOf(folder), std::vector<std::string>{}) << "something was left";
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, WriteOnlyFolder, ::testing::ValuesIn(WriteOnlyCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Two tmpfs mounts number their files alike, so the key file on one and the index file on the other have
// the same inode number: only the device tells them apart, and the index must still be written.
enum class IndexWay { OutputByName, InputThroughStandardInput, OntoStandardOutput };

// The ways in which the input and the output of an index can be given. Each of them has its own
// comparison of the two files, and each must look at the device as well as the inode number.
struct OtherFileSystemCase {
    const char* name;
    IndexWay way;
};

const OtherFileSystemCase OtherFileSystemCases[] = {
    {"output_by_name", IndexWay::OutputByName},
    {"key_file_as_standard_input", IndexWay::InputThroughStandardInput},
    {"standard_output_onto_the_other_file", IndexWay::OntoStandardOutput},
};

void PrintTo(const OtherFileSystemCase& c, std::ostream* out) {
    *out << c.name;
}

class IndexOntoAnEqualInodeElsewhere : public ::testing::TestWithParam<OtherFileSystemCase> {};

TEST_P(IndexOntoAnEqualInodeElsewhere, isWrittenThere) {
    const OtherFileSystemCase& c = GetParam();
    std::string whyNot;
    // 256 KiB hold the key file of 30,613 bytes as well as an index of about 75 KB, with room for
    // the old file during a replacement.
    const auto keyDisk = SmallFileSystem::mount(256 * 1024, whyNot);
    // The second mount is tried only if the first worked; otherwise `whyNot` still holds the first
    // reason.
    const auto indexDisk = keyDisk ? SmallFileSystem::mount(256 * 1024, whyNot) : nullptr;
    if (!keyDisk || !indexDisk) {
        GTEST_SKIP() << whyNot;
    }
    const std::string key = keyDisk->file("key.VUL");
    const std::string index = indexDisk->file("index.txt");
    const std::string table = handMadeKeyFile({});
    writeFile(key, table);
    writeFile(index, "old index");
    struct stat keyInfo {};
    struct stat indexInfo {};
    ASSERT_EQ(::stat(key.c_str(), &keyInfo), 0);
    ASSERT_EQ(::stat(index.c_str(), &indexInfo), 0);
    // An assertion rather than a skip: two mounts with the same device number would mean that the
    // set-up itself is wrong.
    ASSERT_NE(keyInfo.st_dev, indexInfo.st_dev);
    // Equal numbers are what the test is about. Where they differ the index would be written even
    // by a comparison that forgot the device, so a pass would say nothing.
    if (keyInfo.st_ino != indexInfo.st_ino) {
        GTEST_SKIP() << "this kernel numbers tmpfs files across mounts: inodes " << keyInfo.st_ino << " and "
                     << indexInfo.st_ino;
    }
    // Made beforehand without an output file, as the text that all three ways have to end up with.
    const Ran shown = runCommands({"--index", key});
    ASSERT_EQ(shown.status, 0) << shown.err;
    ASSERT_TRUE(shown.out.starts_with("VULO-Index  Pruefcode ")) << shown.out.substr(0, 80);

    std::vector<std::string> arguments{"--index", key, "--output", index, "--force"};
    ConsoleSetup setup;
    if (c.way == IndexWay::InputThroughStandardInput) {
        // Position 1 is the key file's name. "-" takes its place, and the file itself is opened as
        // standard input.
        arguments[1] = "-";
        setup.input = ::open(key.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(setup.input, 0);
    } else if (c.way == IndexWay::OntoStandardOutput) {
        arguments = {"--index", key};
        // Opened as a shell does for ">", emptied first, so that no part of the old index can
        // remain behind the new one.
        setup.output = ::open(index.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        ASSERT_GE(setup.output, 0);
    }
    const Ran ran = runCommands(arguments, setup);
    for (const int fd : {setup.input, setup.output}) {
        if (fd >= 0) {
            ::close(fd);
        }
    }

    EXPECT_EQ(ran.status, 0) << ran.err;
    EXPECT_EQ(ran.err, "");
    EXPECT_EQ(contentOf(index), shown.out);
    EXPECT_EQ(contentOf(key), table);
}

INSTANTIATE_TEST_SUITE_P(Rows, IndexOntoAnEqualInodeElsewhere, ::testing::ValuesIn(OtherFileSystemCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- The target taken between two steps, made certain by a staged system -------------------------------

enum class Swap {
    // Nothing is exchanged; these rows are about what the helper does or fails to do.
    None,
    FolderForLinkToKeyFolder, // b gives way to a link to a, so b/key.VUL leads to the key file a/key.VUL
    TargetForLink,            // b/out.VUL gives way to a link to a file put aside
    TargetForHardLinkToKey,   // b/key.VUL gives way to a second name of the key file a/key.VUL
    TargetAway,               // b/out.VUL is renamed, and nothing stands at its name
};

// A row describes a run, the moment at which something is changed behind its back, and the one
// message that is then true. Step, path and count together pick the moment.
struct StagedCase {
    const char* name;
    std::vector<std::string> arguments; // {} holds a/key.VUL, a key file, b/key.VUL, an old index, and
                                        // b/out.VUL, an old table
    const char* helper;                 // the replace helper's script; nullptr: the real helper; "": none,
                                        // so that the step that replaces runs in this process
    StagedSystem::Step step;            // where the swap comes: before this step ...
    std::string path;                   // ... on this name ({} the folder) ...
    int nth;                            // ... the nth time
    Swap swap;
    bool busyClock; // the clock runs only as the wait for the helper pauses, seven times as long as asked
    int status;
    std::string message; // {} the folder, {helper} the helper's file
};

// Both targets exist, so both lists carry --force and reach the step that replaces.
const std::vector<std::string> IndexOntoB{"--index", "{}/a/key.VUL", "--output", "{}/b/key.VUL", "--force"};
// The table takes the standing clock, so its bytes are the same each time. They have repeated
// groups, but the failing rows expect the cause alone and no warning after it.
const std::vector<std::string> TableOntoB{"--clock", "00:00:00.000", "--output", "{}/b/out.VUL", "--force"};

// Status 2 stands for rows where the target was taken by something else, status 1 for those where
// the replacement failed or the file went into a folder that no longer has its name. Rows with a
// script as the helper swap nothing, so their step is a placeholder.
const StagedCase StagedCases[] = {
    {"index_folder_swapped_before_the_target_is_recorded", IndexOntoB, nullptr,
     StagedSystem::Step::HoldFolder, "{}/b", 1, Swap::FolderForLinkToKeyFolder, false, 2,
     "vulo-table: „{}/b/key.VUL“ ist dieselbe Datei wie „{}/a/key.VUL“, aus der der Index gelesen wird; der "
     "Index braucht eine eigene Datei\n"},
    // Recorded in the one look, in b: the write finds the path leading to another folder, and makes
    // nothing there.
    {"index_folder_swapped_after_the_target_is_recorded", IndexOntoB, nullptr, StagedSystem::Step::Look,
     "{}/b/key.VUL", 2, Swap::FolderForLinkToKeyFolder, false, 2,
     "vulo-table: „{}/b/key.VUL“ ist inzwischen dieselbe Datei wie „{}/a/key.VUL“, aus der der Index gelesen "
     "wird; sie bleibt unverändert\n"},
    // The write holds b: the helper replaces the old index in b, wherever b has gone, never the key file.
    {"index_folder_swapped_before_the_helper_starts", IndexOntoB, nullptr, StagedSystem::Step::StartShielded,
     "{helper}", 1, Swap::FolderForLinkToKeyFolder, false, 1,
     "vulo-table: „{}/b/key.VUL“ wurde in ihren Ordner geschrieben, doch der wurde währenddessen verschoben "
     "oder gegen einen anderen getauscht; unter diesem Namen steht sie nicht\n"},
    {"index_target_swapped_before_the_exchange_in_process", IndexOntoB, "", StagedSystem::Step::ExchangeNames,
     "{}/b/key.VUL", 1, Swap::TargetForHardLinkToKey, false, 2,
     "vulo-table: „{}/b/key.VUL“ ist inzwischen dieselbe Datei wie „{}/a/key.VUL“, aus der der Index gelesen "
     "wird; sie bleibt unverändert\n"},
    {"table_target_taken_after_the_helper_replaced", TableOntoB, nullptr, StagedSystem::Step::ChildEnded, "",
     1, Swap::TargetForLink, false, 2,
     "vulo-table: „{}/b/out.VUL“ wurde inzwischen ersetzt und ist eine symbolische Verknüpfung; "
     "Schlüsseldateien werden nicht durch Verknüpfungen hindurch geschrieben, sie bleibt unverändert\n"},
    {"table_target_renamed_after_the_helper_replaced", TableOntoB, nullptr, StagedSystem::Step::ChildEnded,
     "", 1, Swap::TargetAway, false, 2,
     "vulo-table: „{}/b/out.VUL“ wurde inzwischen umbenannt oder entfernt\n"},
    {"helper_that_says_done_and_did_nothing", TableOntoB, "exit 0", StagedSystem::Step::Look, "", 1,
     Swap::None, false, 1,
     "vulo-table: „{}/b/out.VUL“ wurde nicht ersetzt: der Helfer „{helper}“ meldete Erfolg (Status 0), hat "
     "die Datei aber nicht ersetzt; die alte Datei bleibt\n"},
    // An answer that the name led elsewhere is checked against what stands there, as success is.
    {"helper_that_says_another_file_took_the_name", TableOntoB, "exit 1", StagedSystem::Step::Look, "", 1,
     Swap::None, false, 1,
     "vulo-table: „{}/b/out.VUL“ wurde nicht ersetzt: der Helfer „{helper}“ endete mit Status 1: an dem "
     "Namen stehe inzwischen etwas anderes, doch dort steht noch die Datei, die ersetzt werden sollte; die "
     "alte Datei bleibt\n"},
    {"index_helper_that_says_the_name_led_to_the_key_file", IndexOntoB, "exit 2", StagedSystem::Step::Look,
     "", 1, Swap::None, false, 1,
     "vulo-table: „{}/b/key.VUL“ wurde nicht ersetzt: der Helfer „{helper}“ endete mit Status 2: der Name "
     "führe zu der Datei, aus der gelesen wurde, doch dort steht noch die Datei, die ersetzt werden sollte; "
     "die alte Datei bleibt\n"},
    {"helper_that_crashes", TableOntoB, "kill -KILL $$", StagedSystem::Step::Look, "", 1, Swap::None, false,
     1,
     "vulo-table: „{}/b/out.VUL“ wurde nicht ersetzt: der Helfer „{helper}“ ist abgestürzt (Signal 9); die "
     "alte Datei bleibt\n"},
    {"helper_that_never_answers", TableOntoB, "exec sleep 60", StagedSystem::Step::Look, "", 1, Swap::None,
     true, 1,
     "vulo-table: „{}/b/out.VUL“ wurde nicht ersetzt: der Helfer „{helper}“ hat nicht binnen 30 Sekunden "
     "geantwortet und wurde beendet; die alte Datei bleibt\n"},
};

void PrintTo(const StagedCase& c, std::ostream* out) {
    *out << c.name;
}

// Like inFolder but for two marks, and the search goes on behind the inserted value, so a value
// that contains its own mark does no harm. "{helper}" does not contain "{}", so the marks cannot
// be confused.
std::string filledIn(std::string text, const std::string& folder, const std::string& helper) {
    for (const auto& [mark, value] :
         {std::pair<std::string, std::string>{"{helper}", helper}, {"{}", folder}}) {
        for (std::size_t at = text.find(mark); at != std::string::npos;
             at = text.find(mark, at + value.size())) {
            text.replace(at, mark.size(), value);
        }
    }
    return text;
}

class StagedTarget : public ::testing::TestWithParam<StagedCase> {};

// What takes the name is found where it takes it, and the key file the index is read from is never
// replaced by it; a helper that fails is named with what it did wrong, and the old file stays.
TEST_P(StagedTarget, isNamedForWhatTookItAndTheKeyFileStays) {
    const StagedCase& c = GetParam();
    const TemporaryFolder folder;
    // The staged installation has a folder of its own, apart from the work, so that its files do
    // not appear in the listings checked below.
    const TemporaryFolder installation;
    const std::string work = folder.path();
    ASSERT_EQ(::mkdir(folder.file("a").c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(folder.file("b").c_str(), 0700), 0);
    const std::string key = handMadeKeyFile({});
    // The key file is made by hand and remembered in `key`; that it is unchanged at the end is the
    // main promise of this suite.
    writeFile(folder.file("a/key.VUL"), key);
    writeFile(folder.file("b/key.VUL"), "an old index\r\n");
    writeFile(folder.file("b/out.VUL"), OldKey);
    StagedSystem system;
    // The helper's path is part of several messages, so it is needed even where the real helper is
    // used.
    std::string helper = keyfile::installedReplaceHelper();
    if (c.helper != nullptr) {
        // A program installed elsewhere, whose helper is the row's script, or missing.
        system.program = installation.file("bin/vulo-table");
        helper = installation.file("libexec/vulo/vulo-key-replace");
        // An empty script name creates no file, so the program looks for its helper in vain and
        // has to replace the file itself. This is what reaches the step that exchanges the names
        // in this process.
        if (*c.helper != '\0') {
            std::filesystem::create_directories(installation.file("libexec/vulo"));
            // A script needs the "#!" line and mode 0755 to be started like a program.
            writeFile(helper, std::string("#!/bin/sh\n") + c.helper + "\n", 0755);
        }
    }
    // The change is made inside the run, directly before the chosen step, so the race takes place
    // in the same way each time instead of now and then.
    system.before(
        c.step, filledIn(c.path, work, helper),
        [&] {
            if (c.swap == Swap::FolderForLinkToKeyFolder) {
                // The folder is renamed, not deleted: a run that holds it open can still write
                // into it, and the files in it can still be found.
                ASSERT_EQ(::rename(folder.file("b").c_str(), folder.file("b.aside").c_str()), 0);
                ASSERT_EQ(::symlink("a", folder.file("b").c_str()), 0);
            } else if (c.swap == Swap::TargetForHardLinkToKey) {
                // The old index goes away and the key file gets its name as a second link, so
                // writing to b/key.VUL in place would write into the key file.
                ASSERT_EQ(::unlink(folder.file("b/key.VUL").c_str()), 0);
                ASSERT_EQ(::link(folder.file("a/key.VUL").c_str(), folder.file("b/key.VUL").c_str()), 0);
            } else if (c.swap == Swap::TargetAway) {
                ASSERT_EQ(::rename(folder.file("b/out.VUL").c_str(), folder.file("aside").c_str()), 0);
            } else if (c.swap == Swap::TargetForLink) {
                ASSERT_EQ(::rename(folder.file("b/out.VUL").c_str(), folder.file("aside").c_str()), 0);
                // The link's text is resolved from the folder in which the link stands, b, so
                // "../aside" leads to the file just put aside.
                ASSERT_EQ(::symlink("../aside", folder.file("b/out.VUL").c_str()), 0);
            }
        },
        c.nth);
    // Used by the row whose helper sleeps for 60 seconds. The limit of 30 seconds is measured on
    // the staged clock, so it can run out without the test waiting that long.
    if (c.busyClock) {
        system.runClock(std::chrono::milliseconds(7));
    }
    ConsoleSetup setup;
    setup.system = &system;

    const Ran ran = runCommands(inFolder(c.arguments, work), setup);
    EXPECT_EQ(ran.err, filledIn(c.message, work, helper));
    EXPECT_EQ(ran.status, c.status);
    EXPECT_EQ(contentOf(folder.file("a/key.VUL")), key) << "the key file was replaced";
    // The copy is prepared beside the target, so a run misled into folder a would leave a trace
    // there even if the key file itself were whole.
    EXPECT_EQ(entriesOf(folder.file("a")), std::vector<std::string>{"key.VUL"}) << "something was left";
    // Where nobody interfered and the helper failed, the message says that the old file stays, and
    // here that is checked for both targets.
    if (c.swap == Swap::None) {
        EXPECT_EQ(contentOf(folder.file("b/out.VUL")), OldKey) << "the old file is gone";
        EXPECT_EQ(contentOf(folder.file("b/key.VUL")), "an old index\r\n") << "the old index is gone";
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, StagedTarget, ::testing::ValuesIn(StagedCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- The target's folder exchanged after any step and back after any later one
// ------------------------------

struct ExchangeCase {
    const char* name;
    std::vector<std::string> arguments; // {} holds a/key.VUL, a key file; b, the target's folder; c, another
    // Decides between replacing a file and taking a free name, which are different paths through
    // the write.
    bool inTarget;                      // b/key.VUL stands, an old table
    // If the other folder has a file at the same name, a run that went astray would replace it; if
    // it has none, the run would add one. Both have to be caught.
    bool inOther;                       // c/key.VUL stands, the other folder's table
    const char* helper;                 // as in StagedCase: nullptr the real helper, "" none
};

// The target is called key.VUL here, like the file in c, so that after an exchange the same path
// leads to the other folder's table.
const std::vector<std::string> TableOntoBKey{"--clock", "00:00:00.000", "--output", "{}/b/key.VUL",
                                             "--force"};

const ExchangeCase ExchangeCases[] = {
    {"table_over_a_file_other_folder_holds_one", TableOntoBKey, true, true, nullptr},
    {"table_over_a_file_other_folder_holds_one_in_process", TableOntoBKey, true, true, ""},
    {"table_over_a_file_other_folder_empty", TableOntoBKey, true, false, nullptr},
    {"table_to_a_free_name_other_folder_holds_one", TableOntoBKey, false, true, nullptr},
    {"index_over_a_file_other_folder_holds_one", IndexOntoB, true, true, nullptr},
    {"index_over_a_file_other_folder_holds_one_in_process", IndexOntoB, true, true, ""},
};

void PrintTo(const ExchangeCase& c, std::ostream* out) {
    *out << c.name;
}

// Too short and of the wrong form to be mistaken for anything the program writes.
const std::string OtherFoldersTable = "the other folder's table\r\n";

// {}/a/key.VUL, {}/b, {}/c and {}/b.link, a link to c; exchanged, b is the link and b.link the target's
// folder, and exchanged again, all is as it was.
struct ExchangeFolders {
    ExchangeFolders(const ExchangeCase& c, const std::string& keyTable, const std::string& under)
        : root(under) {
        // EXPECT is used here because ASSERT returns from the function, which googletest does not
        // support in a constructor.
        for (const char* name : {"a", "b", "c"}) {
            EXPECT_EQ(::mkdir(root.file(name).c_str(), 0700), 0);
        }
        // The link's text is "c" without a path, so it leads to the same folder whether the link
        // is called b.link or b.
        EXPECT_EQ(::symlink("c", root.file("b.link").c_str()), 0);
        writeFile(root.file("a/key.VUL"), keyTable);
        if (c.inTarget) {
            writeFile(root.file("b/key.VUL"), OldKey, 0600);
        }
        if (c.inOther) {
            writeFile(root.file("c/key.VUL"), OtherFoldersTable, 0600);
        }
        ::stat(root.file("c/key.VUL").c_str(), &otherFile);
    }
    void exchange() {
        // RENAME_EXCHANGE swaps the two names in one step, so there is no moment at which b is
        // missing. This differs from the rename and symlink in StagedTarget and lets the swap be
        // undone by doing it again.
        ASSERT_EQ(::renameat2(AT_FDCWD, root.file("b").c_str(), AT_FDCWD, root.file("b.link").c_str(),
                              RENAME_EXCHANGE),
                  0);
        exchanged = !exchanged;
    }
    // The path at which the target's real folder can be found now. The checks use it to look into
    // that folder even while the name b leads elsewhere.
    std::string own() const { return root.file(exchanged ? "b.link" : "b"); }

    TemporaryFolder root;
    bool exchanged = false;
    // Remembers which file stood in c, so that a replacement by a file with the same content would
    // be noticed by its inode number. Stays zero where c is empty, and is then not compared.
    struct stat otherFile {};
};

class ExchangedFolder : public ::testing::TestWithParam<ExchangeCase> {};

// vulo-table looks at its target once, and holds the write to that look: the folder exchanged for a link
// to another folder after any step, and back after any later one or never, never changes anything in the
// other folder, and the status and the line say what happened.
TEST_P(ExchangedFolder, changesNothingElsewhereAndTheStatusAndLineAreTrue) {
    const ExchangeCase& c = GetParam();
    const TemporaryFolder installation;
    // On a tmpfs of its own where it can: no disk to wait for at each of the many writes.
    std::string whyNot;
    const auto disk = SmallFileSystem::mount(16 << 20, whyNot);
    const std::string under = disk ? disk->path() : installation.path();
    const std::string keyTable = handMadeKeyFile({});
    // Applied to each staged system, in the undisturbed run and in the others alike, so that the
    // step numbers counted in the first one fit the rest.
    const auto stage = [&](StagedSystem& system) {
        if (c.helper != nullptr) {
            system.program = installation.file("bin/vulo-table"); // beside no helper
        }
    };
    // Undisturbed: what it writes and says, how many steps it takes, and which is its look at the target,
    // the first step in b: what that look finds is the target, wherever b leads then.
    int steps = 0;
    int look = 0;
    std::string written;
    std::string saidOnSuccess;
    {
        // A set of folders of its own, thrown away after the block; what remains is the text
        // written, the words said and the step numbers.
        const ExchangeFolders folders(c, keyTable, under);
        StagedSystem system;
        stage(system);
        ConsoleSetup setup;
        setup.system = &system;
        const Ran ran = runCommands(inFolder(c.arguments, folders.root.path()), setup);
        ASSERT_EQ(ran.status, 0) << ran.err;
        // Clock, start and key file are fixed, so a later run that writes at all writes these same
        // bytes, and a comparison with them decides whether the new file arrived.
        written = contentOf(folders.root.file("b/key.VUL"));
        // The table's success comes with the warning about its repeated groups, so an undisturbed
        // run may well say something.
        saidOnSuccess = ran.err;
        steps = static_cast<int>(system.steps().size());
        // Searches for the first time the run takes hold of b. Exchanges before that are left out,
        // since the run would then rightly treat the other folder as its target.
        const auto hold =
            std::find(system.steps().begin(), system.steps().end(), "hold " + folders.root.file("b"));
        ASSERT_NE(hold, system.steps().end());
        // Steps are counted from 1 while the list starts at 0: if the hold is the entry with index
        // 3, it is step 4.
        look = static_cast<int>(hold - system.steps().begin()) + 1;
    }
    int rows = 0;
    // Runs through every pair of moments. With the look at step 3 and 5 steps in all, `after` is 3
    // or 4 and `back` goes up to 6, which gives 3 + 2 = 5 runs. The number grows with the square
    // of the steps, hence the tmpfs above.
    for (int after = look; after < steps; ++after) {
        for (int back = after + 1; back <= steps + 1; ++back) { // steps + 1: never back
            ExchangeFolders folders(c, keyTable, under);
            const std::string work = folders.root.path();
            StagedSystem system;
            stage(system);
            int exchangedAt = 0;
            int backAt = 0;
            // "After step n" is staged as "before step n + 1". Between two steps the program does
            // nothing that the system could see, so the two mean the same.
            system.beforeStepNumber(after + 1, [&] {
                folders.exchange();
                exchangedAt = after + 1;
            });
            // For back = steps + 1 this is a step that a run of the usual length does not reach,
            // so the folder stays exchanged to the end.
            system.beforeStepNumber(back + 1, [&] {
                folders.exchange();
                backAt = back + 1;
            });
            ConsoleSetup setup;
            setup.system = &system;
            const Ran ran = runCommands(inFolder(c.arguments, work), setup);
            const std::vector<std::string>& done = system.steps();
            // Puts the names of the two steps on every failure below. A disturbed run can be
            // shorter than the undisturbed one, so the second name is looked up only if the run
            // got that far.
            SCOPED_TRACE("exchanged after step " + std::to_string(after) + " (" + done[after - 1] + "), " +
                         (back <= static_cast<int>(done.size())
                              ? "back after step " + std::to_string(back) + " (" + done[back - 1] + ")"
                              : std::string("never back")));
            // The run ended before the exchange was due, so nothing was disturbed and there is
            // nothing to judge.
            if (exchangedAt == 0) {
                continue;
            }
            ++rows;
            // Nothing elsewhere changed.
            EXPECT_EQ(entriesOf(folders.root.file("c")),
                      c.inOther ? std::vector<std::string>{"key.VUL"} : std::vector<std::string>{});
            if (c.inOther) {
                struct stat now {};
                ::stat(folders.root.file("c/key.VUL").c_str(), &now);
                // An equal inode number means that it is still the same file; the content is
                // compared separately, in case it was written in place.
                EXPECT_EQ(now.st_ino, folders.otherFile.st_ino) << "the other folder's table was replaced";
                EXPECT_TRUE(contentOf(folders.root.file("c/key.VUL")) == OtherFoldersTable)
                    << "the other folder's table changed";
            }
            // Compared inside EXPECT_TRUE so that a failure does not print two texts of 30 KB.
            EXPECT_TRUE(contentOf(folders.root.file("a/key.VUL")) == keyTable) << "the key file changed";
            EXPECT_EQ(entriesOf(folders.root.file("a")), std::vector<std::string>{"key.VUL"});
            // The status and the line.
            const std::string name = "vulo-table: „" + work + "/b/key.VUL“ ";
            const std::string own = contentOf(folders.own() + "/key.VUL");
            // Everything below hangs on this: whether the new file is in the target's own folder,
            // wherever that stands now, has to agree with the status.
            const bool wasWritten = own == written;
            // One name if the file was written or an old one was there before, none otherwise. An
            // intermediate copy would be a further entry.
            EXPECT_EQ(entriesOf(folders.own()), wasWritten || c.inTarget ? std::vector<std::string>{"key.VUL"}
                                                                         : std::vector<std::string>{})
                << "a copy was left";
            // Success is allowed after an exchange as well, provided that the file did arrive. The
            // words then have to be those of an undisturbed run.
            if (ran.status == 0) {
                EXPECT_TRUE(wasWritten);
                EXPECT_EQ(ran.err, saidOnSuccess);
            } else if (ran.status == 1) {
                EXPECT_TRUE(wasWritten);
                EXPECT_EQ(ran.err, name + "wurde in ihren Ordner geschrieben, doch der wurde währenddessen "
                                          "verschoben oder gegen einen anderen getauscht; unter diesem Namen "
                                          "steht sie nicht\n");
            } else {
                EXPECT_EQ(ran.status, 2);
                // A refusal promises that nothing was changed: the old key is still there, or the
                // free name is still free, which reads as an empty text.
                EXPECT_TRUE(own == (c.inTarget ? OldKey : "")) << "refused, but written";
                const std::string replaced =
                    name + "wurde inzwischen durch eine andere Datei ersetzt; sie bleibt unverändert\n";
                const std::string moved = name + "wurde nicht geschrieben: ihr Ordner wurde inzwischen "
                                                 "verschoben oder gegen einen anderen getauscht\n";
                // Two lines can be true. That another file took the name is accepted only where
                // the other folder has one; with c empty the run has to say that its folder was
                // moved.
                EXPECT_TRUE((c.inOther && ran.err == replaced) || ran.err == moved) << ran.err;
            }
        }
    }
    // Guards against a suite that checks nothing: if most runs ended before their exchange, the
    // loop would skip them and pass in silence.
    EXPECT_GT(rows, steps) << "too few exchanges came before the run ended";
}

INSTANTIATE_TEST_SUITE_P(EveryPairOfSteps, ExchangedFolder, ::testing::ValuesIn(ExchangeCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace vulo::test
