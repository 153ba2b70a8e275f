// The ending signals of a program that writes key files: a write through a named temporary file ended by
// SIGINT, SIGTERM or SIGHUP leaves the key file or nothing, and a signal the program was started with ignored
// stays ignored.
#include "keyfile/ending_signals.h"
#include "keyfile/key_file_writer.h"
#include "keyfile/pending_temporary.h"
#include "tests/support/hostile_targets.h"

#include <gtest/gtest.h>

#include <csignal>
#include <ostream>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace vulo;

struct EndingCase {
    const char* name;
    int signal;
    // The write runs in a second thread while the first, which the system prefers for a signal to the
    // process, only waits: as in the window, whose other threads can take the signal.
    bool writerIsASecondThread;
};

const EndingCase EndingCases[] = {
    {"SIGTERM", SIGTERM, false},
    {"SIGINT", SIGINT, false},
    {"SIGHUP", SIGHUP, false},
    {"SIGTERM_taken_by_another_thread", SIGTERM, true},
    {"SIGINT_taken_by_another_thread", SIGINT, true},
};

void PrintTo(const EndingCase& c, std::ostream* out) {
    *out << c.name;
}

[[noreturn]] void writeForEver(const std::string& target, const std::string& table) {
    for (;;) {
        keyfile::writeKeyFile(target, table, {.replace = true, .temporary = keyfile::TemporaryFile::Named});
    }
}

class EndingSignal : public testing::TestWithParam<EndingCase> {};

// At any moment of writes through a named temporary file: the folder holds the key file or nothing, never
// the temporary file, and the program ends by the signal itself.
TEST_P(EndingSignal, RemovesTheNamedTemporaryFileAndEndsByTheSignal) {
    const int signal = GetParam().signal;
    const std::string table(30613, 'x');
    std::mt19937 random(std::random_device{}());
    int runsWithAFile = 0;
    for (int run = 0; run < 30; ++run) {
        const test::TemporaryFolder folder;
        const std::string target = folder.file("key.VUL");
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            keyfile::removeTemporaryFileOnEndingSignals();
            // Writes until it is ended; every write replaces the last.
            if (!GetParam().writerIsASecondThread) {
                writeForEver(target, table);
            }
            std::thread writer([&] { writeForEver(target, table); });
            for (;;) {
                ::pause();
            }
        }
        ::usleep(std::uniform_int_distribution<useconds_t>(0, 20000)(random));
        ::kill(child, signal);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "ended by the signal itself";
        const auto entries = folder.entries();
        EXPECT_TRUE(entries.empty() || entries == std::vector<std::string>{"key.VUL"})
            << entries.size() << " entries, the last " << entries.back();
        if (!entries.empty()) {
            EXPECT_EQ(test::contentOf(target), table);
        }
        runsWithAFile += entries.empty() ? 0 : 1;
    }
    EXPECT_GT(runsWithAFile, 0) << "no run got as far as writing a file";
}

INSTANTIATE_TEST_SUITE_P(EachSignal, EndingSignal, testing::ValuesIn(EndingCases),
                         [](const testing::TestParamInfo<EndingCase>& info) { return info.param.name; });

TEST(EndingSignals, ASignalStartedIgnoredStaysIgnored) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::signal(SIGHUP, SIG_IGN); // as nohup starts a program
        keyfile::removeTemporaryFileOnEndingSignals();
        ::raise(SIGHUP);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "SIGHUP ended a program started under nohup";
}

} // namespace
