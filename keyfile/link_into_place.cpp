// The two ways an unnamed key file gets its name; neither can leave a half-written file at the name.
#include "keyfile/link_into_place.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vulo::keyfile {

std::string folderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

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

namespace {

bool isExpected(const struct stat& found, std::optional<FileIdentity> checked) {
    return S_ISREG(found.st_mode) &&
           (!checked || FileIdentity{static_cast<std::uint64_t>(found.st_dev),
                                     static_cast<std::uint64_t>(found.st_ino)} == *checked);
}

// File systems that cannot exchange two names (FAT on a memory stick, some network ones): the look at
// what stands at the name and the rename over it are two steps there, the best such a system allows.
int lookThenRename(const std::string& hidden, const std::string& path, std::optional<FileIdentity> checked) {
    struct stat found {};
    if (::lstat(path.c_str(), &found) == 0 && !isExpected(found, checked)) {
        ::unlink(hidden.c_str());
        return TargetChanged;
    }
    if (::rename(hidden.c_str(), path.c_str()) == 0) {
        return 0;
    }
    const int error = errno;
    ::unlink(hidden.c_str());
    return error;
}

} // namespace

int exchangeChecked(const std::string& hidden, const std::string& path, std::optional<FileIdentity> checked) {
    if (::renameat2(AT_FDCWD, hidden.c_str(), AT_FDCWD, path.c_str(), RENAME_EXCHANGE) != 0) {
        int error = errno;
        if (error == EINVAL || error == ENOSYS || error == EOPNOTSUPP) {
            return lookThenRename(hidden, path, checked);
        }
        if (error == ENOENT) {
            // Nothing stands at the name any more: take it, but never over what may appear meanwhile.
            error = ::renameat2(AT_FDCWD, hidden.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0
                        ? 0
                        : errno;
            if (error == 0) {
                return 0;
            }
        }
        ::unlink(hidden.c_str());
        return error;
    }
    // The new file has the name; what stood there now has the hidden one, and is looked at where it cannot
    // change any more.
    struct stat old {};
    if (::lstat(hidden.c_str(), &old) != 0 || !isExpected(old, checked)) {
        if (::renameat2(AT_FDCWD, hidden.c_str(), AT_FDCWD, path.c_str(), RENAME_EXCHANGE) != 0) {
            return errno; // both names stand; the other thing keeps the hidden one
        }
        ::unlink(hidden.c_str());
        return TargetChanged;
    }
    return ::unlink(hidden.c_str()) == 0 ? 0 : errno;
}

namespace {

constexpr int HiddenNameAttempts = 100;

// The hidden names of process `pid` beside `path` begin with this, followed by the attempt.
std::string hiddenStem(const std::string& path, long pid) {
    return folderOf(path) + "/" + std::string(HiddenNamePrefix) + std::to_string(pid) + "-";
}

} // namespace

std::size_t longestHiddenName(const std::string& path) {
    constexpr long LargestProcessNumber = 4'194'304; // PID_MAX_LIMIT on 64-bit Linux
    return hiddenStem(path, LargestProcessNumber).size() + std::to_string(HiddenNameAttempts - 1).size();
}

int linkAndExchange(int fd, const std::string& path, std::optional<FileIdentity> checked) {
    if (const int error = folderLetsNamesGo(folderOf(path)); error != 0) {
        return error;
    }
    const std::string stem = hiddenStem(path, ::getpid());
    for (int attempt = 0; attempt < HiddenNameAttempts; ++attempt) {
        const std::string hidden = stem + std::to_string(attempt);
        const int error = linkUnnamed(fd, hidden);
        if (error == EEXIST) {
            continue;
        }
        if (error != 0) {
            return error;
        }
        return exchangeChecked(hidden, path, checked);
    }
    return EEXIST;
}

int folderLetsNamesGo(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return 0; // the steps that need the folder will say why it cannot be used
    }
    int flags = 0;
    const bool known = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    ::close(fd);
    return known && (flags & FS_APPEND_FL) != 0 ? EPERM : 0;
}

} // namespace vulo::keyfile
