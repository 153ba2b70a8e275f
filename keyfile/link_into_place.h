// Giving a finished unnamed file its name: straight where the name is free, through a hidden second name
// where it replaces a file. Shared by the writer and the helper vulo-key-replace.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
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

// A file as the system knows it, whatever its names.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// Returned instead of an error number when what stood at the name, found in the very step that replaced
// it, was not a regular file or not the one checked before: it was put back, and nothing was replaced.
// Not an error number of the system; the helper's exit status carries it too.
inline constexpr int TargetChanged = 200;

// Puts the finished file at the hidden name `hidden` in the place of `path` in one step that exchanges the
// two names, then looks at what came out: a regular file, and `checked` where given, is removed; anything
// else is exchanged back and the new file's hidden name removed (TargetChanged). Where nothing stands at
// `path` any more, the new file takes the free name. 0, TargetChanged or an error number; `hidden` is gone
// either way, unless the system refuses to remove it.
int exchangeChecked(const std::string& hidden, const std::string& path, std::optional<FileIdentity> checked);

// Links the unnamed file open as `fd` to a fresh hidden name beside `path` and puts it in the place of
// `path` by exchangeChecked. 0, TargetChanged or the error number.
int linkAndExchange(int fd, const std::string& path, std::optional<FileIdentity> checked);

// The length of the longest hidden name linkAndExchange may make beside `path`, in any process: what
// must stay below PATH_MAX for a replace to work.
std::size_t longestHiddenName(const std::string& path);

// Whether names can be removed from `folder`: an append-only folder takes new names but lets none go, so
// a hidden name made there would stay. 0, or EPERM for such a folder.
int folderLetsNamesGo(const std::string& folder);

} // namespace vulo::keyfile
