// Giving a finished unnamed file its name: straight where the name is free, through a hidden second name
// where it replaces a file. Shared by the writer and the helper vulo-key-replace.
#pragma once

#include <string>
#include <string_view>

namespace vulo::keyfile {

// Names of files that are not yet key files start with this, beside the key file they become.
inline constexpr std::string_view HiddenNamePrefix = ".vulo-key-";

// The descriptor under which the writer hands the unnamed file to vulo-key-replace.
inline constexpr int ReplaceHelperFile = 3;

// The folder part of `path`: "." for a bare name, "/" for a name in the root.
std::string folderOf(const std::string& path);

// Gives the unnamed file open as `fd` the name `name`; an existing name is never replaced (EEXIST).
// 0 or the error number.
int linkUnnamed(int fd, const std::string& name);

// Links the unnamed file open as `fd` to a fresh hidden name beside `path` and renames that over `path`;
// when the rename fails the hidden name is removed again. 0 or the error number.
int linkAndRename(int fd, const std::string& path);

} // namespace vulo::keyfile
