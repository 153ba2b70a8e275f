// Giving a finished unnamed file its name: straight where the name is free, through a hidden second name
// where it replaces a file. Shared by the writer and the helper vulo-key-replace.
#pragma once

#include "platform/operating_system.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vulo::keyfile {

using platform::FileIdentity;
using platform::FileKind;
using platform::OperatingSystem;

// Names of files that are not yet key files start with this, beside the key file they become.
inline constexpr std::string_view HiddenNamePrefix = ".vulo-key-";

// The descriptor under which the writer hands the unnamed file to vulo-key-replace.
inline constexpr int ReplaceHelperFile = 3;

// The folder part of `path`: "." for a bare name, "/" for a name in the root.
std::string folderOf(const std::string& path);

// Which file the step that replaces may replace, besides a regular one.
struct ReplaceGuard {
    std::optional<FileIdentity> checked{}; // only this very file: the one the caller found and agreed to
    std::optional<FileIdentity> source{};  // never this one, by whatever name: the file the new text was
                                           // read from (a key file and its own index)
};

// How the step that puts a new file at a name ended.
struct Placing {
    enum class Outcome {
        Placed,
        Changed,     // what stood at the name was not a regular file, or not the checked one; it stays
        IsTheSource, // what stood at the name was the guarded source file; it stays
        Failed,      // `error` says why
    };
    Outcome outcome = Outcome::Failed;
    int error = 0;
};

// Puts the finished file at the hidden name `hidden` in the place of `path` in one step that exchanges the
// two names, then looks at what came out, where it cannot change any more: a regular file that `guard`
// allows is removed; anything else is exchanged back and the new file's hidden name removed. Where nothing
// stands at `path` any more, the new file takes the free name. `hidden` is gone either way, unless the
// system refuses to remove it.
Placing exchangeChecked(OperatingSystem& system, const std::string& hidden, const std::string& path,
                        const ReplaceGuard& guard);

// Links the unnamed file open as `fd` to a fresh hidden name beside `path` and puts it in the place of
// `path` by exchangeChecked.
Placing linkAndExchange(OperatingSystem& system, int fd, const std::string& path, const ReplaceGuard& guard);

// The length of the longest hidden name linkAndExchange may make beside `path`, in any process: what
// must stay below PATH_MAX for a replace to work.
std::size_t longestHiddenName(const std::string& path);

// vulo-key-replace's arguments: PATH, then "--checked DEVICE INODE" and "--source DEVICE INODE" where the
// guard names those files.
std::vector<std::string> replaceHelperArguments(const std::string& helper, const std::string& path,
                                                const ReplaceGuard& guard);
// The same read back; nothing when they are not such arguments.
std::optional<std::pair<std::string, ReplaceGuard>>
parseReplaceHelperArguments(const std::vector<std::string>& arguments);

// vulo-key-replace ends with an exit status of its own, not an error number: 0 to 3 for the outcomes,
// FailedExitBase + the error number when a step failed.
inline constexpr int PlacedExit = 0;
inline constexpr int ChangedExit = 1;
inline constexpr int IsTheSourceExit = 2;
inline constexpr int BadArgumentsExit = 3;
inline constexpr int FailedExitBase = 16;

int exitStatusOf(const Placing& placing);
// What the helper's exit status says; nothing for a status outside its set.
std::optional<Placing> placingOfExitStatus(int status);

} // namespace vulo::keyfile
