// Key file output: the new file is complete and on disk before it gets a name, and getting the name is
// one step that a signal cannot cut in two.
#include "keyfile/key_file_writer.h"

#include "keyfile/write_all.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vulo::keyfile {
namespace {

constexpr mode_t OwnerOnly = S_IRUSR | S_IWUSR;
constexpr int EndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

std::string folderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Opens an unnamed file in `folder`; -1 with `unsupported` set where the kernel or the file system has
// none (EISDIR: a kernel that does not know O_TMPFILE; EOPNOTSUPP: a file system without unnamed files).
int openUnnamed(const std::string& folder, bool& unsupported) {
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, OwnerOnly);
    unsupported = fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL);
    return fd;
}

WriteResult failure(int error) {
    return {WriteOutcome::Failed, error, 0};
}

const WriteResult Written{WriteOutcome::Written, 0, 0};

// Holds SIGINT, SIGTERM and SIGHUP back while it lives; they arrive once the step is over.
class EndingSignalsHeld {
public:
    EndingSignalsHeld() {
        sigset_t held;
        sigemptyset(&held);
        for (const int signal : EndingSignals) {
            sigaddset(&held, signal);
        }
        sigprocmask(SIG_BLOCK, &held, &m_before);
    }
    ~EndingSignalsHeld() { sigprocmask(SIG_SETMASK, &m_before, nullptr); }
    EndingSignalsHeld(const EndingSignalsHeld&) = delete;
    EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

private:
    sigset_t m_before{};
};

// The named temporary file that a signal handler must remove before the program ends.
volatile sig_atomic_t g_temporaryPending = 0;
const char* g_temporaryName = nullptr;

extern "C" void removeTemporaryAndEnd(int signal) {
    if (g_temporaryPending != 0) {
        ::unlink(g_temporaryName);
    }
    // Ended by the same signal, as if there had been no handler.
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

// While it lives, a signal that ends the program first removes the named temporary file.
class TemporaryRemovedOnSignal {
public:
    TemporaryRemovedOnSignal() {
        struct sigaction action {};
        action.sa_handler = removeTemporaryAndEnd;
        sigemptyset(&action.sa_mask);
        for (std::size_t i = 0; i < std::size(EndingSignals); ++i) {
            sigaction(EndingSignals[i], &action, &m_before[i]);
        }
    }
    ~TemporaryRemovedOnSignal() {
        forget();
        for (std::size_t i = 0; i < std::size(EndingSignals); ++i) {
            sigaction(EndingSignals[i], &m_before[i], nullptr);
        }
    }
    TemporaryRemovedOnSignal(const TemporaryRemovedOnSignal&) = delete;
    TemporaryRemovedOnSignal& operator=(const TemporaryRemovedOnSignal&) = delete;

    // Creates the temporary file from `pattern` (ending in XXXXXX); from here on a signal removes it.
    int create(std::string& pattern) {
        const EndingSignalsHeld held;
        const int fd = ::mkstemp(pattern.data()); // mode 0600
        if (fd >= 0) {
            g_temporaryName = pattern.c_str();
            g_temporaryPending = 1;
        }
        return fd;
    }
    // Removes the temporary name, if it is still there, and stops watching for it.
    void remove() {
        const EndingSignalsHeld held;
        if (g_temporaryPending != 0) {
            ::unlink(g_temporaryName);
        }
        forget();
    }

private:
    void forget() {
        g_temporaryPending = 0;
        g_temporaryName = nullptr;
    }

    struct sigaction m_before[std::size(EndingSignals)]{};
};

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

// Gives the unnamed file open as `fd` the name `name`; an existing name is never replaced.
int linkUnnamed(int fd, const std::string& name) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        return 0;
    }
    if (errno != ENOENT) {
        return errno;
    }
    // Without /proc; works where the process may link any open file.
    return ::linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0 ? 0 : errno;
}

// Links the unnamed file to a fresh hidden name beside `path` and renames that over `path`.
int linkAndRename(int fd, const std::string& path) {
    const std::string stem = folderOf(path) + "/.vulo-table-" + std::to_string(::getpid()) + "-";
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string temporary = stem + std::to_string(attempt);
        const int error = linkUnnamed(fd, temporary);
        if (error == EEXIST) {
            continue;
        }
        if (error != 0) {
            return error;
        }
        if (::rename(temporary.c_str(), path.c_str()) == 0) {
            return 0;
        }
        const int renameError = errno;
        ::unlink(temporary.c_str());
        return renameError;
    }
    return EEXIST;
}

// Replacing needs a moment in which the new file has a second name. That moment runs in a child that
// holds every ending signal back, so even SIGKILL sent to vulo-table cannot stop it half way.
int replaceWithUnnamed(int fd, const std::string& path) {
    const pid_t child = ::fork();
    if (child < 0) {
        return linkAndRename(fd, path);
    }
    if (child == 0) {
        ::_exit(linkAndRename(fd, path));
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            return errno;
        }
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : EINTR;
}

WriteResult writeThroughUnnamed(int fd, const std::string& path, std::string_view bytes, bool replace) {
    if (const int error = fillAndSync(fd, bytes); error != 0) {
        ::close(fd);
        return failure(error);
    }
    int error = 0;
    {
        const EndingSignalsHeld held;
        error = replace ? replaceWithUnnamed(fd, path) : linkUnnamed(fd, path);
    }
    ::close(fd);
    if (!replace && error == EEXIST) {
        return {WriteOutcome::AlreadyExists, EEXIST, 0};
    }
    return error == 0 ? Written : failure(error);
}

// Puts the finished named temporary file at `path`; without `replace` an existing file wins.
WriteResult moveIntoPlace(const std::string& temporary, const std::string& path, bool replace) {
    if (replace) {
        return ::rename(temporary.c_str(), path.c_str()) == 0 ? Written : failure(errno);
    }
    // link() refuses an existing name atomically, so no other writer can slip in between test and write.
    if (::link(temporary.c_str(), path.c_str()) == 0) {
        return Written;
    }
    const int linkError = errno;
    if (linkError == EEXIST) {
        return {WriteOutcome::AlreadyExists, EEXIST, 0};
    }
    if (linkError != EPERM && linkError != EOPNOTSUPP && linkError != ENOSYS) {
        return failure(linkError);
    }
    // File systems without hard links: the test and the rename can no longer be one step.
    struct stat existing {};
    if (::lstat(path.c_str(), &existing) == 0) {
        return {WriteOutcome::AlreadyExists, EEXIST, 0};
    }
    return ::rename(temporary.c_str(), path.c_str()) == 0 ? Written : failure(errno);
}

WriteResult writeThroughNamed(const std::string& path, std::string_view bytes, bool replace) {
    TemporaryRemovedOnSignal cleanup;
    std::string temporary = folderOf(path) + "/.vulo-table-XXXXXX";
    const int fd = cleanup.create(temporary);
    if (fd < 0) {
        return failure(errno);
    }
    const int error = fillAndSync(fd, bytes);
    if (::close(fd) != 0 || error != 0) {
        const int closeError = errno;
        cleanup.remove();
        return failure(error != 0 ? error : closeError);
    }
    WriteResult result = moveIntoPlace(temporary, path, replace);
    // After a link the temporary name is a second name of the new file; after a rename it is gone already.
    cleanup.remove();
    return result;
}

} // namespace

const char* pendingTemporaryFile() noexcept {
    return g_temporaryPending != 0 ? g_temporaryName : nullptr;
}

std::optional<WriteResult> refusedTarget(const std::string& path, bool replace) {
    struct stat existing {};
    const bool folderName = path.empty() || path.back() == '/';
    if (::lstat(path.c_str(), &existing) == 0) {
        if (!S_ISREG(existing.st_mode)) {
            return WriteResult{WriteOutcome::NotAFile, 0, static_cast<unsigned>(existing.st_mode)};
        }
        if (!replace) {
            return WriteResult{WriteOutcome::AlreadyExists, EEXIST, 0};
        }
    } else if (folderName) {
        return WriteResult{WriteOutcome::NoFileName, 0, 0};
    } else if (errno != ENOENT) {
        return failure(errno);
    }
    return std::nullopt;
}

std::optional<WriteResult> checkOutputTarget(const std::string& path, bool replace) {
    if (const std::optional<WriteResult> refused = refusedTarget(path, replace)) {
        return refused;
    }
    // Permission bits do not tell everything (root, read-only mounts, full inode tables); creating the
    // temporary file the write will create does. An unnamed one vanishes even when the run is killed.
    const std::string folder = folderOf(path);
    bool unsupported = false;
    int fd = openUnnamed(folder, unsupported);
    if (fd < 0 && !unsupported) {
        return failure(errno);
    }
    if (fd < 0) {
        std::string probe = folder + "/.vulo-table-XXXXXX";
        fd = ::mkstemp(probe.data());
        if (fd < 0) {
            return failure(errno);
        }
        ::unlink(probe.c_str());
    }
    ::close(fd);
    return std::nullopt;
}

WriteResult writeKeyFile(const std::string& path, std::string_view bytes, bool replace,
                         TemporaryFile temporary) {
    if (const std::optional<WriteResult> refused = refusedTarget(path, replace)) {
        return *refused;
    }
    const std::string folder = folderOf(path);
    WriteResult result;
    if (temporary == TemporaryFile::Named) {
        result = writeThroughNamed(path, bytes, replace);
    } else {
        bool unsupported = false;
        const int fd = openUnnamed(folder, unsupported);
        if (fd < 0 && !unsupported) {
            return failure(errno);
        }
        result = unsupported ? writeThroughNamed(path, bytes, replace)
                             : writeThroughUnnamed(fd, path, bytes, replace);
    }
    if (result.outcome == WriteOutcome::Written) {
        syncFolder(folder);
    }
    return result;
}

} // namespace vulo::keyfile
