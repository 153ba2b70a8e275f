// The Linux versions of what the programs ask of the operating system: files, names, the replace helper's
// process, the clock, the console and signals.
#include "platform/operating_system.h"
#include "platform/signals.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <linux/capability.h>
#include <linux/fs.h>
#include <locale.h>
#include <poll.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace vulo::platform {
namespace {

// Carries out file, process, clock and signal requests as direct system calls, with one stateless
// LinuxSystem behind hostSystem. Its int-returning methods give 0 or an errno value and pass
// descriptors, counts and process ids through reference parameters. A new file can be opened
// without a name, written, synced and only then linked into its folder, so no half-written file
// ever shows under the final name. A started helper has to be collected through childState or
// killChild, and the free functions at the end handle error texts, signal masks and handlers.
constexpr mode_t OwnerOnly = S_IRUSR | S_IWUSR;

// The argument is the finished call, so errno is read straight after it, before anything else can
// overwrite it.
int errorOf(int result) {
    return result == 0 ? 0 : errno;
}

// The mask drops the permission bits: 0100644 leaves 0100000, a regular file. SymbolicLink can
// come from look, but not from lookThrough, which follows links.
FileKind kindOf(mode_t mode) {
    switch (mode & S_IFMT) {
    case S_IFREG:
        return FileKind::Regular;
    case S_IFDIR:
        return FileKind::Folder;
    case S_IFLNK:
        return FileKind::SymbolicLink;
    case S_IFIFO:
        return FileKind::Fifo;
    case S_IFCHR:
    case S_IFBLK:
        return FileKind::Device;
    case S_IFSOCK:
        return FileKind::Socket;
    default:
        return FileKind::Other;
    }
}

// Info comes by reference and is read only here, after the call that fills it, whichever argument
// was evaluated first. Device and inode together identify a file, so two names with the same pair
// are the same file.
FileFacts factsOf(int result, const struct stat& info) {
    if (result != 0) {
        return {errno, FileKind::None, {}};
    }
    return {0,
            kindOf(info.st_mode),
            {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)}};
}

// Whether this process may remove any name from a sticky folder (CAP_FOWNER), as root usually may.
bool mayRemoveForeignNames() {
    // Process id 0 asks about the calling thread.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    // Version 3 splits the capability bits over two 32-bit words. CAP_FOWNER is number 3, so it
    // sits in the first word as 1 << 3 = 8. If the call fails, the answer is no.
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
    return ::syscall(SYS_capget, &header, data) == 0 && (data[0].effective & (1U << CAP_FOWNER)) != 0;
}

// Expects a status from waitpid without WUNTRACED, which reports ended children only: exit code 3
// gives Exited with 3, a kill gives Signalled with 9.
ChildState stateOf(int status) {
    if (WIFEXITED(status)) {
        return {ChildState::Is::Exited, WEXITSTATUS(status)};
    }
    return {ChildState::Is::Signalled, WIFSIGNALED(status) ? WTERMSIG(status) : 0};
}

// Where a descriptor was left non-blocking by whoever handed it over, waits until it is ready.
void waitUntilReady(int fd, short events) {
    // Waits without a time limit and drops the result: the callers repeat their read or write,
    // which then reports any real error or waits again.
    pollfd wait{fd, events, 0};
    ::poll(&wait, 1, -1);
}

sigset_t setOf(SignalSet signals) {
    sigset_t set;
    if (signals == SignalSet::All) {
        sigfillset(&set);
        return set;
    }
    sigemptyset(&set);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        sigaddset(&set, signal);
    }
    return set;
}

class LinuxSystem final : public OperatingSystem {
public:
    FileFacts look(const std::string& path) override {
        struct stat info {};
        return factsOf(::lstat(path.c_str(), &info), info);
    }

    FileFacts lookThrough(const std::string& path) override {
        struct stat info {};
        return factsOf(::stat(path.c_str(), &info), info);
    }

    FileFacts lookAtOpen(int fd) override {
        struct stat info {};
        return factsOf(::fstat(fd, &info), info);
    }

    ReplaceFacts replaceFacts(const std::string& path, const std::string& folder) override {
        ReplaceFacts facts;
        struct statx attributes {};
        if (::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS, &attributes) == 0) {
            // An attribute bit counts only where the file system says it supports it; an
            // unsupported one is taken as not set.
            const auto known = attributes.stx_attributes_mask & attributes.stx_attributes;
            facts.immutableFile = (known & STATX_ATTR_IMMUTABLE) != 0;
            facts.appendOnlyFile = (known & STATX_ATTR_APPEND) != 0;
        }
        facts.appendOnlyFolder = folderIsAppendOnly(folder);
        struct stat file {};
        struct stat folderInfo {};
        // The file is examined without following a link, because its own name is what gets
        // replaced, while the folder may be reached through one.
        if (::lstat(path.c_str(), &file) == 0 && ::stat(folder.c_str(), &folderInfo) == 0 &&
            (folderInfo.st_mode & S_ISVTX) != 0) {
            const uid_t user = ::geteuid();
            // In a sticky folder only the owner of the file, the owner of the folder or a holder
            // of CAP_FOWNER may remove a name. In /tmp, owned by root, user 1000 facing a file of
            // user 1001 gets true.
            facts.foreignInStickyFolder =
                file.st_uid != user && folderInfo.st_uid != user && !mayRemoveForeignNames();
        }
        return facts;
    }

    bool folderIsAppendOnly(const std::string& folder) override {
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) {
            return false; // the steps that need the folder will say why it cannot be used
        }
        int flags = 0;
        // File systems without these flags fail here and count as not append-only.
        const bool known = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        ::close(fd);
        return known && (flags & FS_APPEND_FL) != 0;
    }

    // The file has no name and vanishes when closed unless linkOpenFile names it first. O_EXCL
    // must stay out, as it would forbid that link. Lack of support is always reported as
    // EOPNOTSUPP, so a caller has one code to test before falling back.
    int openUnnamed(const std::string& folder, int& fd) override {
        fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, OwnerOnly);
        if (fd >= 0) {
            return 0;
        }
        // EISDIR: a kernel that does not know O_TMPFILE; EINVAL or EOPNOTSUPP: a file system without them.
        return errno == EISDIR || errno == EINVAL ? EOPNOTSUPP : errno;
    }

    // The pattern must end in XXXXXX and be writable: the name actually created is put into it.
    int createHidden(char* pattern, int& fd) override {
        fd = ::mkostemp(pattern, O_CLOEXEC); // mode 0600
        return fd >= 0 ? 0 : errno;
    }

    // Unlike the mode given to open, fchmod is not narrowed by the umask, so the result is exactly
    // 0600.
    int makeOwnerOnly(int fd) override { return errorOf(::fchmod(fd, OwnerOnly)); }

    int writeAll(int fd, std::string_view bytes) override {
        while (!bytes.empty()) {
            // A write may take only part: of 100 bytes with 60 taken, the next round offers the
            // remaining 40. On an error, what was written before stays in the file.
            const ssize_t written = ::write(fd, bytes.data(), bytes.size());
            if (written >= 0) {
                bytes.remove_prefix(static_cast<std::size_t>(written));
            } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
                waitUntilReady(fd, POLLOUT);
            } else if (errno != EINTR) {
                return errno;
            }
        }
        return 0;
    }

    int syncFile(int fd) override { return errorOf(::fsync(fd)); }

    // Not repeated on EINTR: Linux has released the descriptor by then, and a second close could
    // hit a file another thread just opened.
    int closeFile(int fd) override { return errorOf(::close(fd)); }

    // Syncing the folder makes new or changed names in it last through a crash. Failures are
    // dropped, so callers cannot rely on it having worked.
    void syncFolder(const std::string& folder) override {
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0) {
            ::fsync(fd);
            ::close(fd);
        }
    }

    int linkOpenFile(int fd, const std::string& name) override {
        const std::string self = "/proc/self/fd/" + std::to_string(fd);
        // The /proc entry is a link to the open file; without AT_SYMLINK_FOLLOW the link itself
        // would be the source. An existing name is never replaced but gives EEXIST.
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            return 0;
        }
        // ENOENT can also mean that the target folder is missing; the second attempt then fails
        // too and its error is returned.
        if (errno != ENOENT) {
            return errno;
        }
        // Without /proc; works where the process may link any open file.
        return errorOf(::linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH));
    }

    int linkName(const std::string& existing, const std::string& name) override {
        return errorOf(::link(existing.c_str(), name.c_str()));
    }

    // Both names must exist; they swap in one step, so neither is missing at any moment.
    int exchangeNames(const std::string& first, const std::string& second) override {
        return errorOf(::renameat2(AT_FDCWD, first.c_str(), AT_FDCWD, second.c_str(), RENAME_EXCHANGE));
    }

    // Gives EEXIST if the target exists, checked and renamed in one step.
    int renameWithoutReplacing(const std::string& from, const std::string& to) override {
        return errorOf(::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE));
    }

    // If both names already link to the same file, rename reports success and leaves both in
    // place.
    int renameOver(const std::string& from, const std::string& to) override {
        return errorOf(::rename(from.c_str(), to.c_str()));
    }

    int removeName(const std::string& path) override { return errorOf(::unlink(path.c_str())); }

    // The descriptor stays non-blocking, which is why readSome has to cope with EAGAIN. O_NOCTTY
    // keeps a terminal opened here from becoming the controlling one.
    int openToRead(const std::string& path, int& fd) override {
        // O_NONBLOCK: a FIFO without a writer would otherwise hold the open for ever.
        fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        return fd >= 0 ? 0 : errno;
    }

    // Returns after the first successful read, which may bring fewer bytes than asked; with a size
    // above 0, got == 0 means the end of the input.
    int readSome(int fd, char* buffer, std::size_t size, std::size_t& got) override {
        got = 0;
        for (;;) {
            const ssize_t read = ::read(fd, buffer, size);
            if (read >= 0) {
                got = static_cast<std::size_t>(read);
                return 0;
            }
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                waitUntilReady(fd, POLLIN);
            } else if (errno != EINTR) {
                return errno;
            }
        }
    }

    bool isTerminal(int fd) override { return ::isatty(fd) == 1; }

    bool openForReadingOnly(int fd) override {
        const int flags = ::fcntl(fd, F_GETFL);
        // O_RDONLY is 0, so it cannot be tested as a bit; the access mode is masked out and
        // compared.
        return flags >= 0 && (flags & O_ACCMODE) == O_RDONLY;
    }

    std::string programFile() override {
        char program[PATH_MAX];
        const ssize_t length = ::readlink("/proc/self/exe", program, sizeof program);
        // readlink cuts a long path silently and adds no terminator. A completely filled buffer
        // may therefore be a cut path and gives an empty string.
        if (length <= 0 || static_cast<std::size_t>(length) >= sizeof program) {
            return {};
        }
        return std::string(program, static_cast<std::size_t>(length));
    }

    long processId() override { return static_cast<long>(::getpid()); }

    // posix_spawn: the child runs nothing but the descriptor change and exec, which is all a process that
    // runs threads may do between fork and exec.
    int startShielded(const std::string& program, const std::vector<std::string>& arguments, int handedOver,
                      int as, long& child) override {
        // dup2 onto itself would leave close-on-exec set; a copy elsewhere is handed over instead.
        int copy = -1;
        if (handedOver == as) {
            // With both numbers 3, the copy becomes 4 or higher; dup2 back onto 3 clears
            // close-on-exec there, and the copy itself closes at exec.
            copy = ::fcntl(handedOver, F_DUPFD_CLOEXEC, as + 1);
            if (copy < 0) {
                return errno;
            }
        }
        posix_spawn_file_actions_t actions;
        ::posix_spawn_file_actions_init(&actions);
        ::posix_spawn_file_actions_adddup2(&actions, copy >= 0 ? copy : handedOver, as);
        posix_spawnattr_t attributes;
        ::posix_spawnattr_init(&attributes);
        // The mask survives exec, so the helper starts with everything blocked that can be; its
        // own session keeps the terminal's Ctrl+C away from it.
        const sigset_t all = setOf(SignalSet::All);
        ::posix_spawnattr_setsigmask(&attributes, &all);
        ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSID);
        // The pointers borrow from arguments, which must outlive the spawn. The program's name is
        // not added: arguments[0] becomes argv[0].
        std::vector<char*> argv;
        for (const std::string& argument : arguments) {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        argv.push_back(nullptr);
        // The helper gets an empty environment, so it sees neither PATH nor locale variables.
        char* const environment[] = {nullptr};
        pid_t started = 0;
        // posix_spawn returns the error number itself rather than setting errno.
        const int error =
            ::posix_spawn(&started, program.c_str(), &actions, &attributes, argv.data(), environment);
        ::posix_spawnattr_destroy(&attributes);
        ::posix_spawn_file_actions_destroy(&actions);
        if (copy >= 0) {
            ::close(copy);
        }
        // Meaningful only when 0 is returned.
        child = started;
        return error;
    }

    ChildState childState(long child) override {
        int status = 0;
        // WNOHANG gives 0 while the child runs. An ended child is collected here, so its state is
        // reported once; asking again gives Lost. An interrupted call counts as Running.
        const pid_t ended = ::waitpid(static_cast<pid_t>(child), &status, WNOHANG);
        if (ended == static_cast<pid_t>(child)) {
            return stateOf(status);
        }
        if (ended < 0 && errno != EINTR) {
            return {ChildState::Is::Lost, errno};
        }
        return {ChildState::Is::Running, 0};
    }

    // The child must not have been collected yet, or its number may belong to another process.
    // SIGKILL works despite the blocked signals, and a child that had already ended still reports
    // its own status.
    ChildState killChild(long child) override {
        ::kill(static_cast<pid_t>(child), SIGKILL);
        int status = 0;
        for (;;) {
            if (::waitpid(static_cast<pid_t>(child), &status, 0) >= 0) {
                return stateOf(status);
            }
            if (errno != EINTR) {
                return {ChildState::Is::Lost, errno};
            }
        }
    }

    std::chrono::steady_clock::time_point now() override { return std::chrono::steady_clock::now(); }

    void pause(std::chrono::microseconds duration) override { std::this_thread::sleep_for(duration); }
};

} // namespace

OperatingSystem& hostSystem() {
    static LinuxSystem system;
    return system;
}

static_assert(LongestPath == PATH_MAX);

// The text comes through the locale's message catalogue and is converted to the character set of the
// locale it is asked in: a locale made for messages alone has the "C" locale's ASCII, which turns every
// "ü" into "?". So the German locale is asked for its characters too.
std::string germanErrorText(int error) {
    // The first locale installed decides, even if it turns out to have no translation. Nothing
    // here changes the locale of the process.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_AT.UTF-8", "de_CH.UTF-8"}) {
        const locale_t german = ::newlocale(LC_MESSAGES_MASK | LC_CTYPE_MASK, name, locale_t(0));
        if (german == locale_t(0)) {
            continue;
        }
        // Copied into a string before the locale that may own the text is freed.
        std::string translated = ::strerror_l(error, german);
        ::freelocale(german);
        const locale_t plain = ::newlocale(LC_MESSAGES_MASK, "C", locale_t(0));
        const std::string untranslated = plain != locale_t(0) ? ::strerror_l(error, plain) : std::string();
        if (plain != locale_t(0)) {
            ::freelocale(plain);
        }
        // A text equal to the "C" one means the message catalogue is missing, so the result is
        // empty rather than English.
        return translated != untranslated ? translated : std::string();
    }
    return {};
}

static_assert(sizeof(sigset_t) <= sizeof(SignalsHeld) && alignof(sigset_t) <= 8);
static_assert(sizeof(pthread_t) == sizeof(ThreadId));

SignalsHeld::SignalsHeld(SignalSet signals) {
    const sigset_t set = setOf(signals);
    ::pthread_sigmask(SIG_BLOCK, &set, reinterpret_cast<sigset_t*>(m_before));
}

// Restores the whole former mask, so nested holds must end in reverse order and on the thread that
// began them. Signals that arrived meanwhile are delivered now.
SignalsHeld::~SignalsHeld() {
    ::pthread_sigmask(SIG_SETMASK, reinterpret_cast<const sigset_t*>(m_before), nullptr);
}

ThreadId currentThread() noexcept {
    return static_cast<ThreadId>(::pthread_self());
}

bool sameThread(ThreadId first, ThreadId second) noexcept {
    return ::pthread_equal(static_cast<pthread_t>(first), static_cast<pthread_t>(second)) != 0;
}

bool signalThread(ThreadId thread, int signal) noexcept {
    return ::pthread_kill(static_cast<pthread_t>(thread), signal) == 0;
}

// Writes then fail with EPIPE or EFBIG, which writeAll returns. Ignored signals stay ignored
// across exec, so a helper started later inherits this.
void letWritesFailInsteadOfSignals() {
    ::signal(SIGPIPE, SIG_IGN);
    ::signal(SIGXFSZ, SIG_IGN);
}

void handleEndingSignals(void (*handler)(int)) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction before {};
        if (::sigaction(signal, nullptr, &before) != 0 || before.sa_handler == SIG_IGN) {
            continue;
        }
        struct sigaction action {};
        action.sa_handler = handler;
        sigemptyset(&action.sa_mask);
        ::sigaction(signal, &action, nullptr);
    }
}

// unlink may be called from a signal handler; a failure goes unreported.
void removeNameNow(const char* path) noexcept {
    ::unlink(path);
}

void endAsIfUnhandled(int signal) noexcept {
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

} // namespace vulo::platform
