// The file system as the key file writer and reader need it: looking at names, a folder held for the steps
// of one write, files made, filled and named in that folder, and reading without waiting.
#pragma once

// The versions of each system stand in platform/linux/ and platform/windows/. Every step answers with 0
// or an error number of <cerrno> (a system's own codes are turned into those), never throws, words no
// message and decides nothing about what a step means. A test hands its own FileSystem to the code it
// tests, to pause, swap or fail between two steps.

#include "platform/file_handle.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace vulo::platform {

// The longest path the programs take, its terminating zero included.
inline constexpr std::size_t LongestPath = 4096;

// What stands at a name, as a user would call it.
enum class FileKind {
    None, // nothing stands there
    Regular,
    Folder,
    SymbolicLink, // on Windows any reparse point: a symbolic link, a junction, a mount point
    Fifo,         // on Windows a pipe
    Device,       // a character or block device; on Windows also the reserved names CON, NUL, COM1 ...
    Socket,
    Other,
};

// A file as the system knows it, whatever its names: device and inode, or on Windows the volume's serial
// number and the file's index on it.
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
    bool readOnlyFile = false;          // Windows' read-only attribute, which keeps a file from being removed
    bool appendOnlyFolder = false;      // the folder takes new names but lets none go
    bool foreignInStickyFolder = false; // another user's file in another user's sticky folder, and this
                                        // process may not remove other users' names there
};

// A folder held open for the steps of one write: every step names a file in this very folder, however its
// path changes meanwhile. On Linux a descriptor of the folder that the steps work relative to; on Windows
// a handle that keeps the folder from being renamed or removed while it is held.
struct Folder {
    std::string path; // as the caller named it: for messages, and to tell whether it still leads here
    FileHandle handle = NoFile;
    FileIdentity identity{};
    FileHandle lock = NoFile; // the writers' lock on this folder once tryLockFolder took it: on Linux an
                              // open lock file, on Windows a mutex; given up when the folder is released
};

// The folder part of `path` ("." for a bare name) and the last name in it (empty when `path` ends in a
// separator), in the system's own path syntax: "/" on Linux; "\" and "/", drive letters and
// \\server\share on Windows.
std::string folderOf(const std::string& path);
std::string lastNameOf(const std::string& path);
// `name` in the folder `folder`, as a path.
std::string pathIn(const std::string& folder, const std::string& name);

class FileSystem {
public:
    virtual ~FileSystem() = default;

    // --- Looking at a path ---------------------------------------------------------------------------
    // The name itself: a symbolic link is looked at, not followed.
    virtual FileFacts look(const std::string& path) = 0;
    // What the name leads to, through symbolic links.
    virtual FileFacts lookThrough(const std::string& path) = 0;
    virtual FileFacts lookAtOpen(FileHandle file) = 0;

    // --- A held folder -------------------------------------------------------------------------------
    // Opens the folder `path` leads to and keeps it; `folder.identity` is the one opened. A folder that
    // may be written but not read (mode 0300, a drop box of mode 0733) is held too.
    virtual int holdFolder(const std::string& path, Folder& folder) = 0;
    virtual void releaseFolder(Folder& folder) = 0;
    // Takes the lock that writers of these programs hold on a folder while they name a file in it, until
    // the folder is released, without waiting: EWOULDBLOCK while another save of the same user holds it.
    // The lock is the user's own, keyed by the folder's identity, where no other user can take it: a
    // folder that anyone may read is never locked by reading it. ENOLCK where the user has no such place,
    // or where what stands there cannot be a lock of the user's own saves.
    virtual int tryLockFolder(Folder& folder) = 0;
    virtual FileFacts lookIn(const Folder& folder, const std::string& name) = 0;
    virtual ReplaceFacts replaceFactsIn(const Folder& folder, const std::string& name) = 0;
    virtual bool isAppendOnly(const Folder& folder) = 0;
    // So that a new name survives a power cut as the content does; nothing to report if it cannot. A
    // folder held without being readable cannot be flushed by itself: then the file system it is on is,
    // through `named`, the file just named, open (NoFile: none at hand).
    virtual void syncFolder(const Folder& folder, FileHandle named) = 0;

    // --- Making and filling a file -------------------------------------------------------------------
    // A new owner-only file in `folder` that has no name yet, open for writing; it vanishes with its
    // handle. EOPNOTSUPP where the file system or the system has no such files.
    virtual int openUnnamedIn(const Folder& folder, FileHandle& file) = 0;
    // A new owner-only file `name` in `folder`, hidden where the system marks files so, open for writing;
    // EEXIST when anything stands at the name, a link included.
    virtual int createNewIn(const Folder& folder, const std::string& name, FileHandle& file) = 0;
    virtual int makeOwnerOnly(FileHandle file) = 0;
    // All of `bytes`, waiting where `file` was left non-blocking.
    virtual int writeAll(FileHandle file, std::string_view bytes) = 0;
    virtual int syncFile(FileHandle file) = 0;
    // A network file system may report a failed write only here.
    virtual int closeFile(FileHandle file) = 0;

    // --- Names in a held folder ----------------------------------------------------------------------
    // Gives the unnamed file open as `file` the name `name`; an existing name is never replaced (EEXIST).
    virtual int linkOpenFileIn(FileHandle file, const Folder& folder, const std::string& name) = 0;
    // A second name for a file; an existing name is never replaced (EEXIST).
    virtual int linkNameIn(const Folder& folder, const std::string& existing, const std::string& name) = 0;
    // Swaps what the two names stand for in one step. EINVAL, ENOSYS or EOPNOTSUPP where the file system
    // cannot.
    virtual int exchangeIn(const Folder& folder, const std::string& first, const std::string& second) = 0;
    // EINVAL or ENOSYS where the file system cannot refuse an existing name in the same step.
    virtual int renameWithoutReplacingIn(const Folder& folder, const std::string& from,
                                         const std::string& to) = 0;
    // Renames `from` to `to` when `allow` agrees to what stands at `to` (a FileFacts with ENOENT when
    // nothing does); `refused` tells that it did not. Where the system can, what `allow` was shown cannot
    // change before the rename: Windows holds it so that no other process can rename or remove it. Where it
    // cannot (Linux without an exchange, on FAT), the look and the rename are two steps.
    virtual int renameOverCheckedIn(const Folder& folder, const std::string& from, const std::string& to,
                                    const std::function<bool(const FileFacts&)>& allow, FileFacts& found,
                                    bool& refused) = 0;
    virtual int removeIn(const Folder& folder, const std::string& name) = 0;

    // --- Reading -------------------------------------------------------------------------------------
    // Opens for reading without waiting for a writer (a FIFO) and without taking a terminal.
    virtual int openToRead(const std::string& path, FileHandle& file) = 0;
    // Up to `size` bytes; `got` 0 at the end. Waits where `file` was left non-blocking.
    virtual int readSome(FileHandle file, char* buffer, std::size_t size, std::size_t& got) = 0;
};

// This process's file system.
FileSystem& hostFileSystem();

} // namespace vulo::platform
