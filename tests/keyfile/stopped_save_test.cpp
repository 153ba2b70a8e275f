// Saves that stop or meet, with a replace helper that stands still before a step until the test says go,
// as on a stalled disk: a save stopped before any step of the helper leaves the old file, one stopped
// after its exchange is carried to its end, and neither leaves a hidden copy; two saves to one name take
// turns, so that exactly one table wins and each says truthfully what stands at the name.
#include "keyfile/key_file_writer.h"
#include "keyfile/link_into_place.h"
#include "keyfile/prepared_key_file.h"
#include "tests/support/hostile_targets.h"
#include "tests/support/staged_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <ostream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace vulo::keyfile;
using namespace vulo::test;

const std::string NewKey = "the new table\r\n";

// A replace helper that stands still before `step` until CONTROL/go exists; CONTROL/reached tells that it
// got there.
struct PausedHelper {
    PausedHelper(const TemporaryFolder& folder, const std::string& name, const std::string& step)
        : control(folder.file(name + "-control"))
        , script(folder.file(name + "-helper")) {
        ::mkdir(control.c_str(), 0700);
        writeFile(script,
                  "#!/bin/sh\nexec '" PAUSED_REPLACE_HELPER "' " + step + " '" + control + "' \"$@\"\n",
                  0755);
    }
    bool reached() const { return ::access((control + "/reached").c_str(), F_OK) == 0; }
    void go() const { writeFile(control + "/go", ""); }

    std::string control;
    std::string script;
};

// Waits until `condition` holds, at most 30 seconds; false when it never did.
template <typename Condition> bool eventually(Condition condition) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Every hidden name in `folder`.
std::vector<std::string> hiddenIn(const std::string& folder) {
    std::vector<std::string> hidden;
    for (const std::string& name : entriesOf(folder)) {
        if (name.starts_with(HiddenNamePrefix)) {
            hidden.push_back(name);
        }
    }
    return hidden;
}

struct StopCase {
    const char* step; // where the helper stands when the wait for it is stopped
    WriteOutcome outcome;
    bool finishedAfterStop;
    const std::string* content; // at the name afterwards
};

const StopCase StopCases[] = {
    {"link", WriteOutcome::Stopped, false, &OldKey},     // nothing done yet
    {"exchange", WriteOutcome::Stopped, false, &OldKey}, // linked to its hidden name only
    {"look", WriteOutcome::Written, true, &NewKey},      // exchanged: the new table has the name
    {"remove", WriteOutcome::Written, true, &NewKey},    // and the old one was looked at
};

void PrintTo(const StopCase& c, std::ostream* out) {
    *out << "stopped before " << c.step;
}

class StoppedSave : public testing::TestWithParam<StopCase> {};

// As the window's "Abbrechen", Escape, Alt+F4 or a destroyed window stop the wait.
TEST_P(StoppedSave, LeavesTheOldFileOrTheWholeNewOneAndNoHiddenCopy) {
    const StopCase& c = GetParam();
    const TemporaryFolder folder;
    const TemporaryFolder helpers;
    const std::string target = folder.file("key.VUL");
    writeFile(target, OldKey, 0600);
    const PausedHelper helper(helpers, "a", c.step);
    std::atomic<bool> stop{false};
    WriteResult result;
    std::thread save([&] {
        PreparedKeyFile file(target, NewKey, TemporaryFile::UnnamedIfPossible);
        result = file.putInPlace({.replace = true,
                                  .guard = {.checked = regularFileAt(target)},
                                  .replaceHelper = helper.script,
                                  .stop = &stop});
    });
    const bool reached = eventually([&] { return helper.reached(); });
    stop = true;
    save.join();
    ASSERT_TRUE(reached) << "the helper never came to its step";

    EXPECT_EQ(result.outcome, c.outcome);
    EXPECT_EQ(result.finishedAfterStop, c.finishedAfterStop);
    EXPECT_EQ(result.copyLeft, "");
    EXPECT_EQ(contentOf(target), *c.content);
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"key.VUL"}) << "a hidden copy was left";
}

INSTANTIATE_TEST_SUITE_P(AtEachStep, StoppedSave, testing::ValuesIn(StopCases),
                         [](const testing::TestParamInfo<StopCase>& info) {
                             return std::string("before_") + info.param.step;
                         });

// Two saves replace one checked file at once: the first stands still after its exchange, the second
// comes to the folder meanwhile. The second waits for the first, then finds the first's table where the
// file it checked stood, and leaves it; without the wait, it would have taken the name in the middle of
// the first save, and the first would have said its table did not stand there.
TEST(TwoSaves, TakeTurnsAndEachSaysWhatStandsAtTheName) {
    const TemporaryFolder folder;
    const TemporaryFolder helpers;
    const std::string target = folder.file("key.VUL");
    writeFile(target, OldKey, 0600);
    const std::optional<FileIdentity> checked = regularFileAt(target);
    const std::string firstTable = "the first table\r\n";
    const std::string secondTable = "the second table\r\n";
    const PausedHelper firstHelper(helpers, "first", "look");
    const PausedHelper secondHelper(helpers, "second", "look");

    WriteResult first;
    std::thread firstSave([&] {
        PreparedKeyFile file(target, firstTable, TemporaryFile::UnnamedIfPossible);
        first = file.putInPlace(
            {.replace = true, .guard = {.checked = checked}, .replaceHelper = firstHelper.script});
    });
    ASSERT_TRUE(eventually([&] { return firstHelper.reached(); }));

    std::atomic<bool> secondWaits{false};
    StagedSystem system;
    system.before(
        StagedSystem::Step::LockFolder, folder.path(), [&] { secondWaits = true; }, 2);
    WriteResult second;
    std::thread secondSave([&] {
        PreparedKeyFile file(target, secondTable, TemporaryFile::UnnamedIfPossible, system);
        second = file.putInPlace(
            {.replace = true, .guard = {.checked = checked}, .replaceHelper = secondHelper.script});
    });
    const bool waited = eventually([&] { return secondWaits || secondHelper.reached(); });
    firstHelper.go();
    firstSave.join();
    secondHelper.go();
    secondSave.join();

    ASSERT_TRUE(waited);
    EXPECT_TRUE(secondWaits) << "the second save did not wait for the first";
    EXPECT_EQ(first.outcome, WriteOutcome::Written);
    EXPECT_EQ(second.outcome, WriteOutcome::Changed);
    EXPECT_EQ(second.existingKind, FileKind::Regular) << "named for what stands there: another file";
    EXPECT_EQ(contentOf(target), firstTable);
    EXPECT_EQ(hiddenIn(folder.path()), std::vector<std::string>{}) << "a hidden copy was left";
}

} // namespace

namespace {

// The writer killed while its helper stands still after the exchange: the helper holds the user's lock on
// the folder until its step is over, so a second save waits for it, and then finds the first save's table
// where the file it checked stood.
TEST(TwoSaves, TheKilledWritersHelperKeepsTheTurnUntilItsStepIsOver) {
    const TemporaryFolder folder;
    const TemporaryFolder helpers;
    const std::string target = folder.file("key.VUL");
    writeFile(target, OldKey, 0600);
    const std::optional<FileIdentity> checked = regularFileAt(target);
    const std::string firstTable = "the first table\r\n";
    const PausedHelper firstHelper(helpers, "first", "look");

    const pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        PreparedKeyFile file(target, firstTable, TemporaryFile::UnnamedIfPossible);
        file.putInPlace(
            {.replace = true, .guard = {.checked = checked}, .replaceHelper = firstHelper.script});
        ::_exit(0);
    }
    const bool reached = eventually([&] { return firstHelper.reached(); });
    ::kill(writer, SIGKILL);
    ::waitpid(writer, nullptr, 0);
    ASSERT_TRUE(reached) << "the helper never came to its step";

    StagedSystem system;
    system.before(
        StagedSystem::Step::LockFolder, folder.path(), [&] { firstHelper.go(); }, 3);
    PreparedKeyFile file(target, "the second table\r\n", TemporaryFile::UnnamedIfPossible, system);
    const WriteResult second = file.putInPlace({.replace = true, .guard = {.checked = checked}});
    firstHelper.go(); // had the second save not waited, the helper would still stand still

    EXPECT_GT(std::count(system.steps().begin(), system.steps().end(), "lock " + folder.path()), 2)
        << "the second save did not wait for the helper of the first";
    EXPECT_EQ(second.outcome, WriteOutcome::Changed);
    EXPECT_EQ(contentOf(target), firstTable);
    EXPECT_TRUE(eventually([&] { return hiddenIn(folder.path()).empty(); })) << "a hidden copy was left";
}

} // namespace
