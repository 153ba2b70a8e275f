// How outside text is quoted and file errors are worded: one line, readable, German.
#include "keyfile/messages.h"
#include "tests/support/hostile_targets.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace vulo::keyfile;

struct ShownCase {
    const char* name;
    std::string argument;
    std::string shown;
};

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
    {"byte_order_mark_escaped", "\xef\xbb\xbf", "„\\xEF\\xBB\\xBF“"},
    {"zero_width_space_escaped",
     "a\xe2\x80\x8b"
     "b",
     "„a\\xE2\\x80\\x8Bb“"},
    {"soft_hyphen_escaped", "a\xc2\xad", "„a\\xC2\\xAD“"},
    {"backslash_before_what_reads_as_an_escape_doubled", "a\\x0A", "„a\\\\x0A“"},
    {"windows_path_keeps_its_backslashes", "C:\\Schlüssel\\x.VUL\\", "„C:\\Schlüssel\\x.VUL\\“"},
    {"sixty_characters_whole", std::string(60, 'x'), "„" + std::string(60, 'x') + "“"},
    {"long_shortened_in_the_middle", std::string(30, 'a') + std::string(100'000, 'm') + std::string(30, 'z'),
     "„" + std::string(28, 'a') + "…" + std::string(28, 'z') + "“"},
    {"long_umlauts_cut_between_characters", std::string(200, 'x') + "äöü",
     "„" + std::string(28, 'x') + "…" + std::string(25, 'x') + "äöü“"},
};

class ShownArgumentTest : public testing::TestWithParam<ShownCase> {};

TEST_P(ShownArgumentTest, EscapesAndShortens) {
    EXPECT_EQ(quote(GetParam().argument), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Arguments, ShownArgumentTest, testing::ValuesIn(ShownCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OneLineTest, EveryControlCharacterIsEscaped) {
    EXPECT_EQ(oneLine("a\nb\rc\td\x7f"), "a\\x0Ab\\x0Dc\\x09d\\x7F");
    EXPECT_EQ(oneLine("„ä“"), "„ä“");
}

// Every error the writer's and the reader's calls can end in, from their manual pages: open(2) with
// O_TMPFILE, read(2), write(2), fchmod(2), fsync(2), linkat(2), rename(2), lstat(2), mkstemp(3),
// posix_spawn(3), waitpid(2), close(2).
const int KeyFileErrors[] = {EACCES, EPERM,  EROFS,  ENOSPC, EDQUOT, EISDIR, ENOTDIR,    ENAMETOOLONG,
                             ELOOP,  EEXIST, EIO,    EFBIG,  EMFILE, ENFILE, ENOMEM,     ETXTBSY,
                             EBUSY,  EXDEV,  EMLINK, ENOENT, EINTR,  EINVAL, EOPNOTSUPP, EAGAIN,
                             ESTALE, EBADF,  ENOSYS, EPIPE,  ENXIO};

TEST(ErrorCauseTest, everyErrorOfTheKeyFileCallsHasAGermanWordingOfItsOwn) {
    for (const int error : KeyFileErrors) {
        for (const FileAccess access : {FileAccess::Read, FileAccess::Write}) {
            const std::string cause = errorCause(error, access);
            EXPECT_TRUE(hasOwnWording(error)) << "error " << error << " has no wording: " << cause;
            EXPECT_EQ(cause.find(std::strerror(error)), std::string::npos) << cause;
            EXPECT_EQ(cause.find("Systemfehler"), std::string::npos) << cause;
            const std::string sentence = asSentence(cause);
            EXPECT_TRUE(sentence.ends_with('.') && !sentence.ends_with("..")) << sentence;
            EXPECT_TRUE(sentence.front() >= 'A' && sentence.front() <= 'Z') << sentence;
        }
    }
}

struct MissingNameCase {
    const char* name;
    FileAccess access;
    std::string cause;
};

// A name that is not there: when reading it is the file that is missing, when writing the folder it goes
// into, since a missing file is simply made.
const MissingNameCase MissingNameCases[] = {
    {"reading", FileAccess::Read, "die Datei existiert nicht"},
    {"writing", FileAccess::Write, "der Ordner existiert nicht"},
};

class AMissingName : public testing::TestWithParam<MissingNameCase> {};

TEST_P(AMissingName, isTheFileWhenReadingAndTheFolderWhenWriting) {
    EXPECT_EQ(errorCause(ENOENT, GetParam().access), GetParam().cause);
}

INSTANTIATE_TEST_SUITE_P(Rows, AMissingName, testing::ValuesIn(MissingNameCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The system's own text for an error outside the table comes through its message catalogue, which
// converts it to the characters of the locale it is asked in. Asked in a locale of messages alone, that is
// the "C" locale's ASCII, and "für" came out as "f?r". A German locale made here for the test stands in
// for a German machine; it is looked up in a child process, so that what the C library keeps of that
// lookup stays there.
TEST(ErrorCauseTest, theSystemsGermanTextKeepsItsLettersInAnyLocale) {
    const vulo::test::TemporaryFolder locales;
    const std::string make = "localedef -i de_DE -f UTF-8 '" + locales.file("de_DE.UTF-8") + "'";
    ASSERT_EQ(std::system(make.c_str()), 0) << "scripts/install-deps installs the locale sources";
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::setenv("LOCPATH", locales.path().c_str(), 1);
        const std::string cause = errorCause(ETIMEDOUT, FileAccess::Write);
        const bool sent = ::write(ends[1], cause.data(), cause.size()) == ssize_t(cause.size());
        ::_exit(sent ? 0 : 1);
    }
    ::close(ends[1]);
    std::string cause;
    char buffer[256];
    for (ssize_t got; (got = ::read(ends[0], buffer, sizeof buffer)) > 0;) {
        cause.append(buffer, std::size_t(got));
    }
    ::close(ends[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_EQ(cause, "Die Wartezeit für die Verbindung ist abgelaufen");
}

TEST(ErrorCauseTest, anErrorOutsideTheTableIsNeverEnglish) {
    const std::string text = errorCause(EHOSTUNREACH, FileAccess::Write);
    EXPECT_EQ(text.find("No route"), std::string::npos) << text;
    EXPECT_FALSE(text.empty());
}

} // namespace
