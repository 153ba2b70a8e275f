// Checking an output target early: the same refusals as the write, then a new file in the target's folder.
#include "output_target_check.h"

#include <cerrno>
#include <cstdlib>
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

} // namespace

std::optional<WriteResult> checkOutputTarget(const std::string& path, bool replace) {
    if (const std::optional<WriteResult> refused = refusedTarget(path, replace)) {
        return refused;
    }
    // Permission bits do not tell everything (root, read-only mounts, full inode tables); creating the
    // temporary file the write will create does. An unnamed one vanishes even when the run is killed.
    const std::string folder = folderOf(path);
    int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
        return WriteResult{WriteOutcome::Failed, errno, 0};
    }
    if (fd < 0) {
        std::string probe = folder + "/.vulo-table-XXXXXX";
        fd = ::mkstemp(probe.data());
        if (fd < 0) {
            return WriteResult{WriteOutcome::Failed, errno, 0};
        }
        ::unlink(probe.c_str());
    }
    ::close(fd);
    return std::nullopt;
}

} // namespace vulo::cli
