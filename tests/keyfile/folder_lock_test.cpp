// Saves into one folder take turns only with saves of the same user. A lock that anyone else can hold, a
// flock on the folder itself by any process or user, or another user's own save into the folder, never
// holds a save: it goes on at once. Another save of the same user is waited for, and when it does not end
// in time the save says that it waited for another save.
#include "keyfile/key_file_writer.h"
#include "keyfile/messages.h"
#include "tests/support/hostile_targets.h"
#include "tests/support/staged_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <ostream>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace vulo::keyfile;
using namespace vulo::test;
using Step = StagedSystem::Step;

const std::string NewKey = "the new key\r\n";
constexpr uid_t Nobody = 65534;

// A process of its own, as `user`, that takes a lock by `hold` and keeps it until it is ended.
class Holder {
public:
    Holder(uid_t user, const std::function<bool()>& hold) {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0) {
            whyNot = "no pipe";
            return;
        }
        m_child = ::fork();
        if (m_child == 0) {
            ::close(ends[0]);
            if (user != ::geteuid() &&
                (::setgroups(0, nullptr) != 0 || ::setgid(user) != 0 || ::setuid(user) != 0)) {
                (void)::write(ends[1], "u", 1);
                ::_exit(1);
            }
            (void)::write(ends[1], hold() ? "y" : "n", 1);
            for (;;) {
                ::pause();
            }
        }
        ::close(ends[1]);
        char answer = 0;
        if (::read(ends[0], &answer, 1) != 1) {
            answer = 'n';
        }
        ::close(ends[0]);
        if (answer == 'u') {
            whyNot = "this process cannot run another process as the user nobody (it needs root)";
        } else if (answer != 'y') {
            whyNot = "the other process could not take its lock";
        }
    }
    ~Holder() { end(); }
    Holder(const Holder&) = delete;
    Holder& operator=(const Holder&) = delete;

    void end() {
        if (m_child > 0) {
            ::kill(m_child, SIGKILL);
            ::waitpid(m_child, nullptr, 0);
            m_child = 0;
        }
    }

    std::string whyNot; // empty when it holds its lock

private:
    pid_t m_child = 0;
};

bool flockFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
}

// What a save of these programs takes, in the process and as the user that runs `hold`.
bool lockAsASave(const std::string& folder) {
    static vulo::platform::Folder held; // kept until the process ends
    vulo::platform::FileSystem& files = vulo::platform::hostFileSystem();
    return files.holdFolder(folder, held) == 0 && files.tryLockFolder(held) == 0;
}

enum class Lock {
    FlockByAnotherProcess,
    FlockByAnotherUser,
    AnotherUsersSave,
};

struct LockCase {
    const char* name;
    Lock lock;
};

const LockCase LockCases[] = {
    {"flock_on_the_folder_by_another_process", Lock::FlockByAnotherProcess},
    {"flock_on_the_folder_by_another_user", Lock::FlockByAnotherUser},
    {"another_users_save_into_the_folder", Lock::AnotherUsersSave},
};

void PrintTo(const LockCase& c, std::ostream* out) {
    *out << c.name;
}

// A folder that every user may read and enter, with an old key file in it.
struct SharedFolder {
    SharedFolder() {
        ::chmod(root.path().c_str(), 0755);
        ::mkdir(folder.c_str(), 0755);
        writeFile(target, OldKey, 0644);
    }
    TemporaryFolder root;
    std::string folder = root.file("keys");
    std::string target = folder + "/key.VUL";
};

// A staged system whose clock moves `perPause` whenever the writer pauses, so that a wait for the folder,
// had there been one, passes its 30 seconds at once. The step that replaces runs in this process: a
// helper, which takes real time, would be waited for by that clock too.
struct FastClock : StagedSystem {
    FastClock(std::chrono::microseconds perPause, const TemporaryFolder& elsewhere) {
        runClock(perPause);
        program = elsewhere.file("bin/vulo-table"); // beside no helper
    }
};

// Counts how often the save asked for its turn.
int turnsAsked(const StagedSystem& system, const std::string& folder) {
    return static_cast<int>(std::count(system.steps().begin(), system.steps().end(), "lock " + folder));
}

WriteResult save(const std::string& target, StagedSystem& system) {
    const TargetLook look = lookAtTarget(target, true, system);
    if (look.refused) {
        return *look.refused;
    }
    return writeKeyFile(target, NewKey, {.replace = true, .guard = look.seen}, system);
}

class LockOfAnyoneElse : public testing::TestWithParam<LockCase> {};

TEST_P(LockOfAnyoneElse, NeverHoldsASave) {
    const LockCase& c = GetParam();
    const SharedFolder shared;
    const uid_t user = c.lock == Lock::FlockByAnotherProcess ? ::geteuid() : Nobody;
    Holder holder(user, [&] {
        return c.lock == Lock::AnotherUsersSave ? lockAsASave(shared.folder) : flockFolder(shared.folder);
    });
    if (!holder.whyNot.empty()) {
        GTEST_SKIP() << holder.whyNot;
    }
    FastClock system(std::chrono::milliseconds(10), shared.root);
    const auto begin = std::chrono::steady_clock::now();
    const WriteResult result = save(shared.target, system);
    const auto took = std::chrono::steady_clock::now() - begin;
    holder.end();

    EXPECT_EQ(result.outcome, WriteOutcome::Written)
        << (result.outcome == WriteOutcome::FolderBusy ? "the save waited for a lock that is no save's" : "");
    EXPECT_EQ(turnsAsked(system, shared.folder), 1) << "the save waited for its turn";
    EXPECT_LT(took, std::chrono::seconds(1));
    EXPECT_EQ(contentOf(shared.target), NewKey);
    EXPECT_EQ(entriesOf(shared.folder), std::vector<std::string>{"key.VUL"});
}

INSTANTIATE_TEST_SUITE_P(Rows, LockOfAnyoneElse, testing::ValuesIn(LockCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Another save of the same user, in a process of its own, that does not end: the save waits its time and
// then says that it waited for another save into the folder, which is what it waited for.
TEST(LockOfTheSameUser, IsWaitedForAndNamedAsAnotherSave) {
    const SharedFolder shared;
    Holder holder(::geteuid(), [&] { return lockAsASave(shared.folder); });
    ASSERT_EQ(holder.whyNot, "");
    FastClock system(std::chrono::milliseconds(100), shared.root);
    const WriteResult result = save(shared.target, system);
    holder.end();

    EXPECT_EQ(result.outcome, WriteOutcome::FolderBusy);
    EXPECT_GT(turnsAsked(system, shared.folder), 250) << "it did not wait 30 seconds";
    EXPECT_EQ(folderBusyText(),
              "wurde nicht geschrieben: ein anderes Speichern in denselben Ordner endete nicht binnen 30 "
              "Sekunden");
    EXPECT_EQ(contentOf(shared.target), OldKey);
    EXPECT_EQ(entriesOf(shared.folder), std::vector<std::string>{"key.VUL"});
}

// The same, ending after a few turns asked: the save then takes its turn and writes.
TEST(LockOfTheSameUser, ThatEndsLetsTheSaveGoOn) {
    const SharedFolder shared;
    Holder holder(::geteuid(), [&] { return lockAsASave(shared.folder); });
    ASSERT_EQ(holder.whyNot, "");
    FastClock system(std::chrono::milliseconds(10), shared.root);
    system.before(
        Step::LockFolder, shared.folder, [&] { holder.end(); }, 5);
    const WriteResult result = save(shared.target, system);

    EXPECT_EQ(result.outcome, WriteOutcome::Written);
    EXPECT_EQ(turnsAsked(system, shared.folder), 5);
    EXPECT_EQ(contentOf(shared.target), NewKey);
}

} // namespace
