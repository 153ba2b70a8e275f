// Paths as Windows writes them: "\" or "/" between names, a drive letter ("C:") before them, or a share
// ("\\server\share").
#include "platform/file_system.h"

namespace vulo::platform {
namespace {

bool isSeparator(char c) {
    return c == '\\' || c == '/';
}

bool hasDrive(const std::string& path) {
    return path.size() >= 2 && path[1] == ':' &&
           ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

// Where the names of `path` begin: after a drive letter, or after "\\server\share\".
std::size_t rootLength(const std::string& path) {
    if (hasDrive(path)) {
        return path.size() > 2 && isSeparator(path[2]) ? 3 : 2;
    }
    if (path.size() >= 2 && isSeparator(path[0]) && isSeparator(path[1])) {
        std::size_t at = 2;
        for (int part = 0; part < 2 && at < path.size(); ++part) {
            while (at < path.size() && !isSeparator(path[at])) {
                ++at;
            }
            if (at < path.size()) {
                ++at;
            }
        }
        return at;
    }
    return path.size() >= 1 && isSeparator(path[0]) ? 1 : 0;
}

std::size_t lastSeparator(const std::string& path) {
    for (std::size_t at = path.size(); at > 0; --at) {
        if (isSeparator(path[at - 1])) {
            return at - 1;
        }
    }
    return std::string::npos;
}

} // namespace

std::string folderOf(const std::string& path) {
    const std::size_t root = rootLength(path);
    const std::size_t separator = lastSeparator(path);
    if (separator == std::string::npos || separator < root) {
        // Only a root, or a name right after it: "C:key.VUL" is in the current folder of drive C.
        if (root == 0) {
            return ".";
        }
        return root == 2 && hasDrive(path) ? path.substr(0, 2) + "." : path.substr(0, root);
    }
    return separator + 1 <= root ? path.substr(0, root) : path.substr(0, separator);
}

std::string lastNameOf(const std::string& path) {
    const std::size_t root = rootLength(path);
    const std::size_t separator = lastSeparator(path);
    const std::size_t start = separator == std::string::npos || separator < root ? root : separator + 1;
    return start >= path.size() ? std::string() : path.substr(start);
}

std::string pathIn(const std::string& folder, const std::string& name) {
    if (folder.empty() || isSeparator(folder.back()) || folder.back() == ':') {
        return folder + name;
    }
    return folder + "\\" + name;
}

} // namespace vulo::platform
