// Writing a key file before it has its name and giving it the name in one step, in a process that may run
// threads: no fork without exec, no signal handler, nothing allocated in a child.
#include "keyfile/prepared_key_file.h"

#include "keyfile/link_into_place.h"
#include "keyfile/pending_temporary.h"
#include "keyfile/signals_held.h"
#include "keyfile/write_all.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vulo::keyfile {
namespace {

constexpr mode_t OwnerOnly = S_IRUSR | S_IWUSR;

WriteResult failure(int error) {
    return {WriteOutcome::Failed, error, 0};
}

const WriteResult Written{WriteOutcome::Written, 0, 0};

// What stands at `path` now, by its st_mode; 0 when nothing does.
unsigned modeAt(const std::string& path) {
    struct stat found {};
    return ::lstat(path.c_str(), &found) == 0 ? static_cast<unsigned>(found.st_mode) : 0;
}

// A name that was taken meanwhile, without agreement to replace: by a file, or by something that must
// not be called one.
WriteResult takenName(const std::string& path) {
    const unsigned mode = modeAt(path);
    if (mode != 0 && !S_ISREG(mode)) {
        return {WriteOutcome::NotAFile, 0, mode};
    }
    return {WriteOutcome::AlreadyExists, EEXIST, 0};
}

// What stood at the name in the step that replaces was not the checked file; it stays, named for what it is.
WriteResult changedTarget(const std::string& path) {
    return {WriteOutcome::Changed, 0, modeAt(path)};
}

// Writes, sets the mode and waits for the disk; 0 or the error number.
int fillAndSync(int fd, std::string_view bytes) {
    if (::fchmod(fd, OwnerOnly) != 0) {
        return errno;
    }
    if (const int error = writeAll(fd, bytes); error != 0) {
        return error;
    }
    return ::fsync(fd) != 0 ? errno : 0;
}

// So that the new name survives a power cut as well as the content does.
void syncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Whether the file open as `fd` is the one at `path`.
bool standsAt(int fd, const std::string& path) {
    struct stat open {};
    struct stat named {};
    return ::fstat(fd, &open) == 0 && ::stat(path.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
           open.st_ino == named.st_ino;
}

// Waits for `child` at most `timeLimitMs`, then stops it. Its exit status, or -1 with errno (ETIMEDOUT
// when it was stopped).
int waitAtMost(pid_t child, int timeLimitMs, int& status) {
    constexpr long PollNanoseconds = 1'000'000;
    for (long waited = 0;; waited += PollNanoseconds) {
        const pid_t ended = ::waitpid(child, &status, WNOHANG);
        if (ended == child) {
            return 0;
        }
        if (ended < 0 && errno != EINTR) {
            return -1;
        }
        if (waited >= static_cast<long>(timeLimitMs) * 1'000'000) {
            // In a session of its own with every signal blocked, only SIGKILL ends it.
            ::kill(child, SIGKILL);
            while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
            }
            errno = ETIMEDOUT;
            return -1;
        }
        const timespec pause{0, PollNanoseconds};
        ::nanosleep(&pause, nullptr);
    }
}

// Runs `helper` on the unnamed file `fd` and waits for it; its exit status is the error number of its
// step, or TargetChanged. `started` stays false, and nothing is done, where it cannot be started.
//
// posix_spawn starts it the way a threaded process may: the child runs nothing but the descriptor
// change and exec. It begins with every signal blocked and in a session of its own, so that neither a
// signal to this program nor one to its process group reaches it; SIGKILL of this program leaves it to
// finish alone. Whatever it says, the new file must stand at the name afterwards.
int runReplaceHelper(const std::string& helper, int fd, const std::string& path,
                     std::optional<FileIdentity> checked, int timeLimitMs, bool& started) {
    started = false;
    if (helper.empty()) {
        return ENOENT;
    }
    // dup2 onto itself would leave close-on-exec set; a copy elsewhere is handed over instead.
    int copy = -1;
    if (fd == ReplaceHelperFile) {
        copy = ::fcntl(fd, F_DUPFD_CLOEXEC, ReplaceHelperFile + 1);
        if (copy < 0) {
            return errno;
        }
    }
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, copy >= 0 ? copy : fd, ReplaceHelperFile);
    posix_spawnattr_t attributes;
    ::posix_spawnattr_init(&attributes);
    const sigset_t all = allSignals();
    ::posix_spawnattr_setsigmask(&attributes, &all);
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSID);
    const std::string device = checked ? std::to_string(checked->device) : std::string();
    const std::string inode = checked ? std::to_string(checked->inode) : std::string();
    char* const arguments[] = {const_cast<char*>(helper.c_str()), const_cast<char*>(path.c_str()),
                               checked ? const_cast<char*>(device.c_str()) : nullptr,
                               const_cast<char*>(inode.c_str()), nullptr};
    char* const environment[] = {nullptr};
    pid_t child = 0;
    const int spawnError =
        ::posix_spawn(&child, helper.c_str(), &actions, &attributes, arguments, environment);
    ::posix_spawnattr_destroy(&attributes);
    ::posix_spawn_file_actions_destroy(&actions);
    if (copy >= 0) {
        ::close(copy);
    }
    if (spawnError != 0) {
        return spawnError;
    }
    started = true;
    int status = 0;
    if (waitAtMost(child, timeLimitMs, status) != 0) {
        const int error = errno;
        // Someone else waited for it (SIGCHLD ignored, or a handler that reaps every child): whether the
        // new file stands at the name tells how it went.
        return error == ECHILD && standsAt(fd, path) ? 0 : error;
    }
    // Killed by a signal despite everything: only SIGKILL aimed at the helper itself does that.
    const int answer = WIFEXITED(status) ? WEXITSTATUS(status) : EINTR;
    // A helper that says it replaced, but did not, must not make a save look done.
    return answer == 0 && !standsAt(fd, path) ? EIO : answer;
}

WriteResult replaceResult(int error, const std::string& path) {
    if (error == TargetChanged) {
        return changedTarget(path);
    }
    return error == 0 ? Written : failure(error);
}

} // namespace

std::string installedReplaceHelper() {
    char program[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", program, sizeof program);
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof program) {
        return {};
    }
    // Where keyfile/CMakeLists.txt puts it, relative to the programs, when building and when installing.
    return folderOf(std::string(program, static_cast<std::size_t>(length))) +
           "/../libexec/vulo/vulo-key-replace";
}

PreparedKeyFile::PreparedKeyFile(const std::string& path, std::string_view bytes, TemporaryFile temporary)
    : m_path(path) {
    const std::string folder = folderOf(path);
    if (temporary == TemporaryFile::UnnamedIfPossible) {
        m_fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, OwnerOnly);
        // EISDIR: a kernel that does not know O_TMPFILE; EOPNOTSUPP: a file system without unnamed files.
        if (m_fd < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
            m_error = errno;
            return;
        }
    }
    if (m_fd >= 0) {
        m_error = fillAndSync(m_fd, bytes);
        return;
    }
    // A hidden name in an append-only folder could never be removed again.
    if (const int error = folderLetsNamesGo(folder); error != 0) {
        m_error = error;
        return;
    }
    m_namedSlot = claimPendingSlot();
    const int fd = createPendingTemporary(folder);
    if (fd < 0) {
        m_error = errno;
        return;
    }
    m_named = true;
    m_error = fillAndSync(fd, bytes);
    // A network file system may report a failed write only now.
    if (::close(fd) != 0 && m_error == 0) {
        m_error = errno;
    }
}

PreparedKeyFile::~PreparedKeyFile() {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
    if (m_named) {
        removePendingTemporary();
    }
}

WriteResult PreparedKeyFile::putInPlace(bool replace, const std::string& replaceHelper,
                                        std::optional<FileIdentity> checked, int helperTimeLimitMs) {
    if (m_error != 0) {
        return failure(m_error);
    }
    WriteResult result = Written;
    if (m_named) {
        result = putNamedInPlace(replace, checked);
    } else if (const int error = linkUnnamed(m_fd, m_path); error == 0) {
        m_route = NamingRoute::Linked;
    } else if (error != EEXIST) {
        result = failure(error);
    } else if (!replace) {
        result = takenName(m_path);
    } else {
        result = replaceResult(replaceUnnamed(replaceHelper, checked, helperTimeLimitMs), m_path);
    }
    if (result.outcome == WriteOutcome::Written) {
        syncFolder(folderOf(m_path));
    }
    return result;
}

// Replacing needs a moment in which the new file has a second, hidden name; vulo-key-replace takes that
// moment, out of reach of the signals that end this program.
int PreparedKeyFile::replaceUnnamed(const std::string& replaceHelper, std::optional<FileIdentity> checked,
                                    int timeLimitMs) {
    bool started = false;
    const int error = runReplaceHelper(replaceHelper, m_fd, m_path, checked, timeLimitMs, started);
    if (started) {
        m_route = NamingRoute::Helper;
        return error;
    }
    // The helper is missing (a program run from outside its installation) or no process can be started:
    // the step runs here with every signal of this thread held. A signal handled by another thread, or
    // SIGKILL, can then still end the program between link and exchange and leave the hidden name.
    m_route = NamingRoute::InProcess;
    const SignalsHeld held(allSignals());
    return linkAndExchange(m_fd, m_path, checked);
}

WriteResult PreparedKeyFile::putNamedInPlace(bool replace, std::optional<FileIdentity> checked) {
    m_route = NamingRoute::NamedTemporary;
    if (replace) {
        return replaceResult(exchangePendingTemporary(m_path, checked), m_path);
    }
    // link() refuses an existing name atomically, so nothing that appeared meanwhile is replaced.
    if (::link(pendingTemporaryFile(), m_path.c_str()) == 0) {
        removePendingTemporary();
        return Written;
    }
    int error = errno;
    if (error != EPERM && error != EOPNOTSUPP && error != ENOSYS) {
        return error == EEXIST ? takenName(m_path) : failure(error);
    }
    // File systems without hard links: a rename that refuses an existing name.
    error = renamePendingTemporary(m_path, true);
    if (error != EINVAL && error != ENOSYS) {
        return error == 0 ? Written : error == EEXIST ? takenName(m_path) : failure(error);
    }
    // Nor that: the test and the rename can no longer be one step.
    struct stat existing {};
    if (::lstat(m_path.c_str(), &existing) == 0) {
        return takenName(m_path);
    }
    error = renamePendingTemporary(m_path, false);
    return error == 0 ? Written : failure(error);
}

} // namespace vulo::keyfile
