// Paths as Linux writes them: names separated by "/".
#include "platform/file_system.h"

namespace vulo::platform {

// Splits and joins paths purely as text at the last slash, without asking the file system.
std::string folderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    // "/key" gives "/", since cutting at 0 would leave an empty name; "a/b" gives "a".
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string lastNameOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string pathIn(const std::string& folder, const std::string& name) {
    return folder.ends_with('/') ? folder + name : folder + "/" + name;
}

} // namespace vulo::platform
