// Key file output through a temporary file in the target's folder and an atomic rename or link.
#include "key_file_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vulo::cli {
namespace {

std::string folderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

WriteResult failure(int error) {
    return {WriteOutcome::Failed, std::strerror(error)};
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Puts the finished temporary file at `path`; without `replace` an existing file wins.
WriteResult moveIntoPlace(const std::string& temporary, const std::string& path, bool replace) {
    if (replace) {
        return ::rename(temporary.c_str(), path.c_str()) == 0 ? WriteResult{WriteOutcome::Written, {}}
                                                              : failure(errno);
    }
    // link() refuses an existing name atomically, so no other writer can slip in between test and write.
    if (::link(temporary.c_str(), path.c_str()) == 0) {
        return {WriteOutcome::Written, {}};
    }
    const int linkError = errno;
    if (linkError == EEXIST) {
        return {WriteOutcome::AlreadyExists, std::strerror(linkError)};
    }
    if (linkError != EPERM && linkError != EOPNOTSUPP && linkError != ENOSYS) {
        return failure(linkError);
    }
    // File systems without hard links: the test and the rename can no longer be one step.
    struct stat existing {};
    if (::lstat(path.c_str(), &existing) == 0) {
        return {WriteOutcome::AlreadyExists, std::strerror(EEXIST)};
    }
    return ::rename(temporary.c_str(), path.c_str()) == 0 ? WriteResult{WriteOutcome::Written, {}}
                                                          : failure(errno);
}

} // namespace

WriteResult writeKeyFile(const std::string& path, std::string_view bytes, bool replace) {
    if (!replace) {
        struct stat existing {};
        if (::lstat(path.c_str(), &existing) == 0) {
            return {WriteOutcome::AlreadyExists, std::strerror(EEXIST)};
        }
    }
    std::string temporary = folderOf(path) + "/.vulo-table-XXXXXX";
    const int fd = ::mkstemp(temporary.data()); // creates the file with mode 0600
    if (fd < 0) {
        return failure(errno);
    }
    const bool complete = writeAll(fd, bytes) && ::fsync(fd) == 0;
    const int writeError = errno;
    if (::close(fd) != 0 || !complete) {
        const int error = complete ? errno : writeError;
        ::unlink(temporary.c_str());
        return failure(error);
    }
    WriteResult result = moveIntoPlace(temporary, path, replace);
    // After a link the temporary name is a second name of the new file; after a rename it is gone already.
    ::unlink(temporary.c_str());
    return result;
}

} // namespace vulo::cli
