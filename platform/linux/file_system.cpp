// The Linux file system: every step in a held folder works relative to its descriptor, so that a folder
// renamed, moved or swapped for a link meanwhile changes nothing about where the step lands.
#include "platform/file_system.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <linux/capability.h>
#include <linux/fs.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace vulo::platform {
namespace {

constexpr mode_t OwnerOnly = S_IRUSR | S_IWUSR;

int errorOf(int result) {
    return result == 0 ? 0 : errno;
}

int descriptor(FileHandle file) {
    return static_cast<int>(file);
}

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
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
    return ::syscall(SYS_capget, &header, data) == 0 && (data[0].effective & (1U << CAP_FOWNER)) != 0;
}

// Where a descriptor was left non-blocking by whoever handed it over, waits until it is ready.
void waitUntilReady(int fd, short events) {
    pollfd wait{fd, events, 0};
    ::poll(&wait, 1, -1);
}

int at(const Folder& folder) {
    return descriptor(folder.handle);
}

// A folder of this user's alone, opened: owned by the user and closed to everyone else, so that no other
// user can make, remove or hold a file in it. Not followed through a link.
int ownFolderAt(int base, const char* path, uid_t user) {
    const int fd = ::openat(base, path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return -1;
    }
    struct stat info {};
    if (::fstat(fd, &info) == 0 && info.st_uid == user && (info.st_mode & (S_IRWXG | S_IRWXO)) == 0) {
        return fd;
    }
    ::close(fd);
    return -1;
}

// `vulo` in the runtime folder `runtime`, made where it is missing, when both are this user's alone.
int lockPlaceIn(const std::string& runtime, uid_t user) {
    const int base = runtime.starts_with('/') ? ownFolderAt(AT_FDCWD, runtime.c_str(), user) : -1;
    if (base < 0) {
        return -1;
    }
    ::mkdirat(base, "vulo", 0700);
    const int place = ownFolderAt(base, "vulo", user);
    ::close(base);
    return place;
}

// The name of the lock file of `folder` in the lock place.
std::string lockName(const Folder& folder) {
    return "folder-" + std::to_string(folder.identity.device) + "-" + std::to_string(folder.identity.inode);
}

// Takes the lock file `name` in `place` as `lock`, without waiting: 0; EWOULDBLOCK while another holds
// it; ESTALE when the file taken was removed from the name meanwhile, so that it locks nothing; ENOLCK
// when it cannot be made or is not the user's own.
int lockIn(int place, const std::string& name, FileHandle& lock) {
    const int fd = ::openat(place, name.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                            S_IRUSR | S_IWUSR);
    if (fd < 0) {
        return ENOLCK;
    }
    struct stat held {};
    if (::fstat(fd, &held) != 0 || !S_ISREG(held.st_mode) || held.st_uid != ::geteuid()) {
        ::close(fd);
        return ENOLCK;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        return error == EWOULDBLOCK ? EWOULDBLOCK : ENOLCK;
    }
    struct stat named {};
    if (::fstatat(place, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 || named.st_dev != held.st_dev ||
        named.st_ino != held.st_ino) {
        ::close(fd);
        return ESTALE;
    }
    lock = fd;
    return 0;
}

// Where this user's writers keep their folder locks: the session's runtime folder ($XDG_RUNTIME_DIR, or
// /run/user/UID where that is not set, as under cron or sudo), else a folder of the user's own in /tmp.
// Another user may have made that one first; then it is not the user's own, and there is no place.
int openLockPlace() {
    const uid_t user = ::geteuid();
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr) {
        if (const int place = lockPlaceIn(runtime, user); place >= 0) {
            return place;
        }
    }
    if (const int place = lockPlaceIn("/run/user/" + std::to_string(user), user); place >= 0) {
        return place;
    }
    const std::string shared = "/tmp/vulo-locks-" + std::to_string(user);
    ::mkdir(shared.c_str(), 0700);
    return ownFolderAt(AT_FDCWD, shared.c_str(), user);
}

class LinuxFileSystem final : public FileSystem {
public:
    FileFacts look(const std::string& path) override {
        struct stat info {};
        return factsOf(::lstat(path.c_str(), &info), info);
    }

    FileFacts lookThrough(const std::string& path) override {
        struct stat info {};
        return factsOf(::stat(path.c_str(), &info), info);
    }

    FileFacts lookAtOpen(FileHandle file) override {
        struct stat info {};
        return factsOf(::fstat(descriptor(file), &info), info);
    }

    // Read-only where the folder may be read, for fsync; a folder that may only be written into (mode
    // 0300, a drop box of mode 0733) is held by O_PATH, through which every step works alike. The folder is
    // found through links once, as the user named it; from then on it is this folder.
    int holdFolder(const std::string& path, Folder& folder) override {
        folder.path = path;
        folder.lock = NoFile;
        int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0 && errno == EACCES) {
            fd = ::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        }
        if (fd < 0) {
            folder.handle = NoFile;
            return errno;
        }
        folder.handle = fd;
        folder.identity = lookAtOpen(fd).identity;
        return 0;
    }

    void releaseFolder(Folder& folder) override {
        if (folder.lock != NoFile) {
            // Removed while still held, so that lock files do not pile up, one for every folder ever saved
            // into; whoever opened it meanwhile finds it gone once it has the lock, and takes a new one.
            if (const int place = openLockPlace(); place >= 0) {
                const std::string name = lockName(folder);
                struct stat held {};
                struct stat named {};
                if (::fstat(descriptor(folder.lock), &held) == 0 &&
                    ::fstatat(place, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
                    held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
                    ::unlinkat(place, name.c_str(), 0);
                }
                ::close(place);
            }
            ::close(descriptor(folder.lock));
            folder.lock = NoFile;
        }
        if (folder.handle != NoFile) {
            ::close(at(folder));
            folder.handle = NoFile;
        }
    }

    // Not flock on the folder itself: anyone who may read a folder may take that lock, and would hold
    // every save into it (/tmp, a home folder of mode 755, a shared stick). A lock file named after the
    // folder's identity, in a place that is the user's alone, is taken only by this user's saves. The
    // lock belongs to the open lock file, which a replace helper is handed too: it lasts as long as either
    // holds it.
    int tryLockFolder(Folder& folder) override {
        if (folder.lock != NoFile) {
            return 0;
        }
        const int place = openLockPlace();
        if (place < 0) {
            return ENOLCK;
        }
        const std::string name = lockName(folder);
        int error = ESTALE;
        // A lock file removed by its last holder just before it was taken here is no lock any more: taken
        // again, under the name as it stands now.
        for (int attempt = 0; attempt < 100 && error == ESTALE; ++attempt) {
            error = lockIn(place, name, folder.lock);
        }
        ::close(place);
        return error == ESTALE ? EWOULDBLOCK : error;
    }

    FileFacts lookIn(const Folder& folder, const std::string& name) override {
        struct stat info {};
        return factsOf(::fstatat(at(folder), name.c_str(), &info, AT_SYMLINK_NOFOLLOW), info);
    }

    ReplaceFacts replaceFactsIn(const Folder& folder, const std::string& name) override {
        ReplaceFacts facts;
        struct statx attributes {};
        if (::statx(at(folder), name.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS, &attributes) == 0) {
            const auto known = attributes.stx_attributes_mask & attributes.stx_attributes;
            facts.immutableFile = (known & STATX_ATTR_IMMUTABLE) != 0;
            facts.appendOnlyFile = (known & STATX_ATTR_APPEND) != 0;
        }
        facts.appendOnlyFolder = isAppendOnly(folder);
        struct stat file {};
        struct stat folderInfo {};
        if (::fstatat(at(folder), name.c_str(), &file, AT_SYMLINK_NOFOLLOW) == 0 &&
            ::fstat(at(folder), &folderInfo) == 0 && (folderInfo.st_mode & S_ISVTX) != 0) {
            const uid_t user = ::geteuid();
            facts.foreignInStickyFolder =
                file.st_uid != user && folderInfo.st_uid != user && !mayRemoveForeignNames();
        }
        return facts;
    }

    // statx answers through a folder held by O_PATH too; the flags only through a readable one.
    bool isAppendOnly(const Folder& folder) override {
        struct statx attributes {};
        if (::statx(at(folder), "", AT_EMPTY_PATH, STATX_BASIC_STATS, &attributes) == 0 &&
            (attributes.stx_attributes_mask & STATX_ATTR_APPEND) != 0) {
            return (attributes.stx_attributes & STATX_ATTR_APPEND) != 0;
        }
        int flags = 0;
        return ::ioctl(at(folder), FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_APPEND_FL) != 0;
    }

    // A folder held by O_PATH cannot be flushed (EBADF); its whole file system can, through the new file.
    void syncFolder(const Folder& folder, FileHandle named) override {
        if (::fsync(at(folder)) != 0 && errno == EBADF && named != NoFile) {
            ::syncfs(descriptor(named));
        }
    }

    int openUnnamedIn(const Folder& folder, FileHandle& file) override {
        const int fd = ::openat(at(folder), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, OwnerOnly);
        file = fd;
        if (fd >= 0) {
            return 0;
        }
        // EISDIR: a kernel that does not know O_TMPFILE; EINVAL or EOPNOTSUPP: a file system without them.
        return errno == EISDIR || errno == EINVAL ? EOPNOTSUPP : errno;
    }

    int createNewIn(const Folder& folder, const std::string& name, FileHandle& file) override {
        const int fd = ::openat(at(folder), name.c_str(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, OwnerOnly);
        file = fd;
        return fd >= 0 ? 0 : errno;
    }

    int makeOwnerOnly(FileHandle file) override { return errorOf(::fchmod(descriptor(file), OwnerOnly)); }

    int writeAll(FileHandle file, std::string_view bytes) override {
        const int fd = descriptor(file);
        while (!bytes.empty()) {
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

    int syncFile(FileHandle file) override { return errorOf(::fsync(descriptor(file))); }

    int closeFile(FileHandle file) override { return errorOf(::close(descriptor(file))); }

    int linkOpenFileIn(FileHandle file, const Folder& folder, const std::string& name) override {
        const std::string self = "/proc/self/fd/" + std::to_string(descriptor(file));
        if (::linkat(AT_FDCWD, self.c_str(), at(folder), name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            return 0;
        }
        if (errno != ENOENT) {
            return errno;
        }
        // Without /proc; works where the process may link any open file.
        return errorOf(::linkat(descriptor(file), "", at(folder), name.c_str(), AT_EMPTY_PATH));
    }

    int linkNameIn(const Folder& folder, const std::string& existing, const std::string& name) override {
        return errorOf(::linkat(at(folder), existing.c_str(), at(folder), name.c_str(), 0));
    }

    int exchangeIn(const Folder& folder, const std::string& first, const std::string& second) override {
        return errorOf(::renameat2(at(folder), first.c_str(), at(folder), second.c_str(), RENAME_EXCHANGE));
    }

    int renameWithoutReplacingIn(const Folder& folder, const std::string& from,
                                 const std::string& to) override {
        return errorOf(::renameat2(at(folder), from.c_str(), at(folder), to.c_str(), RENAME_NOREPLACE));
    }

    // A file system that can neither exchange names nor refuse an existing one (FAT, some network ones):
    // the look and the rename are two steps there, the best such a system allows.
    int renameOverCheckedIn(const Folder& folder, const std::string& from, const std::string& to,
                            const std::function<bool(const FileFacts&)>& allow, FileFacts& found,
                            bool& refused) override {
        found = lookIn(folder, to);
        refused = !allow(found);
        if (refused) {
            return 0;
        }
        return errorOf(::renameat(at(folder), from.c_str(), at(folder), to.c_str()));
    }

    int removeIn(const Folder& folder, const std::string& name) override {
        return errorOf(::unlinkat(at(folder), name.c_str(), 0));
    }

    int openToRead(const std::string& path, FileHandle& file) override {
        // O_NONBLOCK: a FIFO without a writer would otherwise hold the open for ever.
        const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        file = fd;
        return fd >= 0 ? 0 : errno;
    }

    int readSome(FileHandle file, char* buffer, std::size_t size, std::size_t& got) override {
        const int fd = descriptor(file);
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
};

static_assert(LongestPath == PATH_MAX);

} // namespace

FileSystem& hostFileSystem() {
    static LinuxFileSystem system;
    return system;
}

} // namespace vulo::platform
