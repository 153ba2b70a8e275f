// How vulo-table echoes arguments and words system errors: one line, readable, German.
#include "messages.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

namespace {

using namespace vulo::cli;

// An argument as it arrives and the exact text the user should see, with the German quotes that
// shownArgument puts around it.
struct ShownCase {
    const char* name;
    std::string argument;
    std::string shown;
};

// Bytes that are not valid UTF-8 and characters that could break or reorder the line appear as
// \xNN, byte by byte. A backslash is doubled, so a typed \x0A stays distinct from an escaped
// newline. Lengths count characters, not bytes: 203 characters ending in äöü keep 28 at each end,
// the last 28 being 25 x and three umlauts. The split literal keeps the b from being read as part
// of the hex escape.
const ShownCase ShownCases[] = {
    {"plain", "abcde", "„abcde“"},
    {"umlauts_stay", "grüße.VUL", "„grüße.VUL“"},
    {"newline_escaped", "ab\ncd", "„ab\\x0Acd“"},
    {"escape_sequence_escaped", "\x1b[31mrot", "„\\x1B[31mrot“"},
    {"invalid_utf8_escaped", "ab\xff\xfe", "„ab\\xFF\\xFE“"},
    {"overlong_encoding_escaped", "\xc0\xaf", "„\\xC0\\xAF“"},
    {"cut_sequence_escaped", "a\xc3", "„a\\xC3“"},
    {"c1_control_escaped", "a\xc2\x85", "„a\\xC2\\x85“"},
    {"direction_override_escaped",
     "a\xe2\x80\xae"
     "b",
     "„a\\xE2\\x80\\xAEb“"},
    {"line_separator_escaped", "a\xe2\x80\xa8", "„a\\xE2\\x80\\xA8“"},
    {"backslash_doubled", "a\\x0A", "„a\\\\x0A“"},
    {"sixty_characters_whole", std::string(60, 'x'), "„" + std::string(60, 'x') + "“"},
    {"long_shortened_in_the_middle", std::string(30, 'a') + std::string(100'000, 'm') + std::string(30, 'z'),
     "„" + std::string(28, 'a') + "…" + std::string(28, 'z') + "“"},
    {"long_umlauts_cut_between_characters", std::string(200, 'x') + "äöü",
     "„" + std::string(28, 'x') + "…" + std::string(25, 'x') + "äöü“"},
};

class ShownArgumentTest : public testing::TestWithParam<ShownCase> {};

TEST_P(ShownArgumentTest, EscapesAndShortens) {
    EXPECT_EQ(shownArgument(GetParam().argument), GetParam().shown);
}

// The case name becomes part of the test name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Arguments, ShownArgumentTest, testing::ValuesIn(ShownCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OneLineTest, EveryControlCharacterIsEscaped) {
    EXPECT_EQ(oneLine("a\nb\rc\td\x7f"), "a\\x0Ab\\x0Dc\\x09d\\x7F");
    // Unlike shownArgument, oneLine adds no quotes, and printable non-ASCII text passes unchanged.
    EXPECT_EQ(oneLine("„ä“"), "„ä“");
}

struct ErrorCase {
    int error;
    FileAccess access;
    const char* text;
};

// ENOENT appears twice because the access decides its wording: writing blames the folder, reading
// the file.
const ErrorCase ErrorCases[] = {
    {ENOSPC, FileAccess::Write, "der Datenträger ist voll"},
    {EROFS, FileAccess::Write, "das Dateisystem ist schreibgeschützt"},
    {EACCES, FileAccess::Write, "keine Berechtigung"},
    {ENOENT, FileAccess::Write, "der Ordner existiert nicht"},
    {ENOENT, FileAccess::Read, "die Datei existiert nicht"},
    {EISDIR, FileAccess::Read, "das ist ein Ordner"},
    {ENAMETOOLONG, FileAccess::Write, "der Name ist zu lang"},
    {EDQUOT, FileAccess::Write, "das Speicherkontingent (Quota) ist erschöpft"},
};

TEST(SystemErrorTextTest, FileErrorsInGerman) {
    for (const ErrorCase& c : ErrorCases) {
        // All rows share one test, so the number tells which one failed.
        EXPECT_EQ(systemErrorText(c.error, c.access), c.text) << "error " << c.error;
    }
}

TEST(SystemErrorTextTest, AnErrorOutsideTheTableIsNeverEnglish) {
    const std::string text = systemErrorText(EHOSTUNREACH, FileAccess::Write);
    EXPECT_EQ(text.find("No route"), std::string::npos) << text;
    // An empty text would pass the search above, so it is ruled out separately.
    EXPECT_FALSE(text.empty());
}

} // namespace
