// The Linux file system: every step in a held folder works relative to its descriptor, so that a folder
// renamed, moved or swapped for a link meanwhile changes nothing about where the step lands.
#include "platform/file_system.h"

#include <cerrno>
#include <climits>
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

    // Read-only rather than O_PATH: the append-only flag, a lock and fsync all need a real descriptor.
    // The folder is found through links once, as the user named it; from then on it is this folder.
    int holdFolder(const std::string& path, Folder& folder) override {
        folder.path = path;
        const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) {
            folder.handle = NoFile;
            return errno;
        }
        folder.handle = fd;
        folder.identity = lookAtOpen(fd).identity;
        return 0;
    }

    void releaseFolder(Folder& folder) override {
        if (folder.handle != NoFile) {
            ::close(at(folder));
            folder.handle = NoFile;
        }
    }

    // flock belongs to the open folder, which a replace helper shares: the lock lasts as long as either
    // holds it.
    int tryLockFolder(const Folder& folder) override {
        return errorOf(::flock(at(folder), LOCK_EX | LOCK_NB));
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

    bool isAppendOnly(const Folder& folder) override {
        int flags = 0;
        return ::ioctl(at(folder), FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_APPEND_FL) != 0;
    }

    void syncFolder(const Folder& folder) override { ::fsync(at(folder)); }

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
