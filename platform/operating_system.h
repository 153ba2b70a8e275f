// What the programs ask of the operating system beside random bytes, behind one narrow door: the file steps
// of the key file writer and reader, the replace helper's process, a clock to wait by, and the console.
#pragma once

// The Linux versions stand in linux_system.cpp, so that a port replaces that file. Every step answers with
// 0 or the system's error number; nothing here throws, words a message or decides what a step means.
// A test hands its own OperatingSystem to the code it tests, to pause, swap or fail between two steps.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vulo::platform {

// The longest path the system takes, its terminating zero included.
inline constexpr std::size_t LongestPath = 4096;

// The descriptors a process starts with.
inline constexpr int StandardInput = 0;
inline constexpr int StandardOutput = 1;
inline constexpr int StandardError = 2;

// What stands at a name, as a user would call it.
enum class FileKind {
    None, // nothing stands there
    Regular,
    Folder,
    SymbolicLink,
    Fifo,
    Device, // a character or block device
    Socket,
    Other,
};

// A file as the system knows it, whatever its names.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// One look at a name or an open file.
struct FileFacts {
    int error = 0; // 0, or why the look failed (ENOENT: nothing stands at the name)
    FileKind kind = FileKind::None;
    FileIdentity identity{};

    bool regular() const { return error == 0 && kind == FileKind::Regular; }
};

// What the system says, before trying, about replacing a regular file by a rename over it.
struct ReplaceFacts {
    bool immutableFile = false;         // chattr +i
    bool appendOnlyFile = false;        // chattr +a
    bool appendOnlyFolder = false;      // the folder takes new names but lets none go
    bool foreignInStickyFolder = false; // another user's file in another user's sticky folder, and this
                                        // process may not remove other users' names there
};

// How a child process stands.
struct ChildState {
    enum class Is {
        Running,
        Exited,    // `code` is its exit status
        Signalled, // `code` is the signal that ended it
        Lost,      // it cannot be waited for (someone else reaped it); `code` is the error number
    };
    Is is = Is::Running;
    int code = 0;
};

class OperatingSystem {
public:
    virtual ~OperatingSystem() = default;

    // --- Looking -------------------------------------------------------------------------------------
    // The name itself: a symbolic link is looked at, not followed.
    virtual FileFacts look(const std::string& path) = 0;
    // What the name leads to, through symbolic links.
    virtual FileFacts lookThrough(const std::string& path) = 0;
    virtual FileFacts lookAtOpen(int fd) = 0;
    // The file at `path`, which stands in `folder`.
    virtual ReplaceFacts replaceFacts(const std::string& path, const std::string& folder) = 0;
    virtual bool folderIsAppendOnly(const std::string& folder) = 0;

    // --- Making and filling a file -------------------------------------------------------------------
    // A new owner-only file in `folder` that has no name yet, open for writing; it vanishes with its
    // descriptor. EOPNOTSUPP where the file system or the kernel has no such files.
    virtual int openUnnamed(const std::string& folder, int& fd) = 0;
    // A new owner-only file named after `pattern`, whose last six characters "XXXXXX" are replaced in place.
    virtual int createHidden(char* pattern, int& fd) = 0;
    virtual int makeOwnerOnly(int fd) = 0;
    // All of `bytes`, waiting where `fd` was left non-blocking.
    virtual int writeAll(int fd, std::string_view bytes) = 0;
    virtual int syncFile(int fd) = 0;
    // A network file system may report a failed write only here.
    virtual int closeFile(int fd) = 0;
    // So that a new name survives a power cut as the content does; nothing to report if it cannot.
    virtual void syncFolder(const std::string& folder) = 0;

    // --- Names ---------------------------------------------------------------------------------------
    // Gives the unnamed file open as `fd` the name `name`; an existing name is never replaced (EEXIST).
    virtual int linkOpenFile(int fd, const std::string& name) = 0;
    // A second name for a file; an existing name is never replaced (EEXIST).
    virtual int linkName(const std::string& existing, const std::string& name) = 0;
    // Swaps what the two names stand for in one step. EINVAL, ENOSYS or EOPNOTSUPP where the file system
    // cannot.
    virtual int exchangeNames(const std::string& first, const std::string& second) = 0;
    // EINVAL or ENOSYS where the file system cannot refuse an existing name in the same step.
    virtual int renameWithoutReplacing(const std::string& from, const std::string& to) = 0;
    virtual int renameOver(const std::string& from, const std::string& to) = 0;
    virtual int removeName(const std::string& path) = 0;

    // --- Reading -------------------------------------------------------------------------------------
    // Opens for reading without waiting for a writer (a FIFO) and without taking a terminal.
    virtual int openToRead(const std::string& path, int& fd) = 0;
    // Up to `size` bytes; `got` 0 at the end. Waits where `fd` was left non-blocking.
    virtual int readSome(int fd, char* buffer, std::size_t size, std::size_t& got) = 0;

    // --- The console ---------------------------------------------------------------------------------
    virtual bool isTerminal(int fd) = 0;
    // Open, but for reading only (1</dev/null).
    virtual bool openForReadingOnly(int fd) = 0;

    // --- The program and its helpers -----------------------------------------------------------------
    // The running program's own file, by its full path; empty when it cannot be found.
    virtual std::string programFile() = 0;
    virtual long processId() = 0;
    // Starts `program` with `arguments` (its name first), `handedOver` as its descriptor `as`, an empty
    // environment, every signal blocked and in a session of its own, so that no signal to this program or
    // its process group reaches it. The way a process that runs threads may start one.
    virtual int startShielded(const std::string& program, const std::vector<std::string>& arguments,
                              int handedOver, int as, long& child) = 0;
    // Without waiting.
    virtual ChildState childState(long child) = 0;
    // Ends it by SIGKILL, the one signal a shielded child cannot block, and waits for it.
    virtual ChildState killChild(long child) = 0;

    // --- Time ----------------------------------------------------------------------------------------
    virtual std::chrono::steady_clock::time_point now() = 0;
    virtual void pause(std::chrono::microseconds duration) = 0;
};

// This process's operating system.
OperatingSystem& hostSystem();

// The system's own German text for an error number, in UTF-8 whatever the locale of this process; empty
// where the machine has no German translation of it.
std::string germanErrorText(int error);

} // namespace vulo::platform
