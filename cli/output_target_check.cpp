// Checking an output target early by trying what the write will do: a new file in the target's folder.
#include "output_target_check.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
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

} // namespace

std::optional<WriteResult> checkOutputTarget(const std::string& path, bool replace) {
    struct stat existing {};
    const bool exists = ::lstat(path.c_str(), &existing) == 0;
    if (exists && !replace) {
        return WriteResult{WriteOutcome::AlreadyExists, std::strerror(EEXIST)};
    }
    if (exists && S_ISDIR(existing.st_mode)) {
        return WriteResult{WriteOutcome::Failed, std::strerror(EISDIR)};
    }
    // Permission bits do not tell everything (root, read-only mounts, full inode tables); creating the
    // temporary file the write will create does.
    std::string probe = folderOf(path) + "/.vulo-table-XXXXXX";
    const int fd = ::mkstemp(probe.data());
    if (fd < 0) {
        return WriteResult{WriteOutcome::Failed, std::strerror(errno)};
    }
    ::close(fd);
    ::unlink(probe.c_str());
    return std::nullopt;
}

} // namespace vulo::cli
