// The two ways an unnamed key file gets its name; neither can leave a half-written file at the name.
#include "keyfile/link_into_place.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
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

int linkAndRename(int fd, const std::string& path) {
    const std::string stem =
        folderOf(path) + "/" + std::string(HiddenNamePrefix) + std::to_string(::getpid()) + "-";
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string hidden = stem + std::to_string(attempt);
        const int error = linkUnnamed(fd, hidden);
        if (error == EEXIST) {
            continue;
        }
        if (error != 0) {
            return error;
        }
        if (::rename(hidden.c_str(), path.c_str()) == 0) {
            return 0;
        }
        const int renameError = errno;
        ::unlink(hidden.c_str());
        return renameError;
    }
    return EEXIST;
}

} // namespace vulo::keyfile
