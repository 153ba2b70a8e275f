// Giving a finished key file its name in a held folder: straight where the name is free, through a hidden
// second name where it replaces a file. Shared by the writer and the helper vulo-key-replace.
#pragma once

#include "platform/file_system.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vulo::keyfile {

using platform::FileHandle;
using platform::FileIdentity;
using platform::FileKind;
using platform::FileSystem;
using platform::Folder;

// Names of files that are not yet key files start with this, beside the key file they become.
inline constexpr std::string_view HiddenNamePrefix = ".vulo-key-";

// The descriptors under which the writer hands vulo-key-replace the new file and the folder it works in,
// and the lock that keeps other saves of the user out of that folder (where one was taken), which the
// helper only holds, so that the lock lasts until the helper ends even if the writer is killed first.
inline constexpr int ReplaceHelperFile = 3;
inline constexpr int ReplaceHelperFolder = 4;
inline constexpr int ReplaceHelperLock = 5;

// How many hidden names a replace tries before it gives up.
inline constexpr int HiddenNameAttempts = 100;

// The hidden name a process `pid` tries at `attempt` when it replaces a key file.
std::string hiddenName(long pid, int attempt);

// Which file the step that replaces may replace, besides a regular one, and where.
struct ReplaceGuard {
    std::optional<FileIdentity> checked{}; // only this very file: the one the caller found and agreed to
    std::optional<FileIdentity> source{};  // never this one, by whatever name: the file the new text was
                                           // read from (a key file and its own index)
    std::optional<FileIdentity> folder{};  // only in this folder: the one the caller looked in when it
                                           // found `checked`; nothing is made, named or replaced in any
                                           // other. The writer holds to it; the helper is handed the
                                           // folder itself.
};

// How the step that puts a new file at a name ended.
struct Placing {
    enum class Outcome {
        Placed,
        Changed,     // what stood at the name was not a regular file, or not the checked one; it stays
        IsTheSource, // what stood at the name was the guarded source file; it stays
        HiddenTaken, // something stands at the hidden name already; nothing was done
        Failed,      // `error` says why
    };
    Outcome outcome = Outcome::Failed;
    int error = 0;
};

// Puts the finished file at the hidden name `hidden` of `folder` in the place of `name` in one step that
// exchanges the two names, then looks at what came out, where it cannot change any more: a regular file
// that `guard` allows is removed; anything else is exchanged back and the new file's hidden name removed.
// Where nothing stands at `name` any more, the new file takes the free name. `hidden` is gone either way,
// unless the system refuses to remove it.
Placing exchangeChecked(FileSystem& files, const Folder& folder, const std::string& hidden,
                        const std::string& name, const ReplaceGuard& guard);

// Links the unnamed file open as `file` to `hidden` in `folder` and puts it in the place of `name` by
// exchangeChecked.
Placing linkAndExchange(FileSystem& files, const Folder& folder, FileHandle file, const std::string& hidden,
                        const std::string& name, const ReplaceGuard& guard);

// What a replace that was cut short (a helper stopped or crashed at any step) left, put right: the new
// file `ours` under `hidden` is removed; standing at `name`, it keeps the name when what it displaced, now
// under `hidden`, is a file `guard` allows (which is removed), and is exchanged back and removed when not.
struct Remains {
    std::optional<Placing> placing; // nothing: the new file does not stand at the name, and the name has
                                    // what it had before
    std::string copyLeft;           // a hidden name that could not be removed, as a path
};
Remains finishCutShortReplace(FileSystem& files, const Folder& folder, const FileIdentity& ours,
                              const std::string& hidden, const std::string& name, const ReplaceGuard& guard);

// The length of the longest hidden name a replace may make beside `path`, in any process: what must stay
// below LongestPath for a replace to work.
std::size_t longestHiddenName(const std::string& path);

// Whether `name` is a plain name in a folder: not empty, no separator, not "." or "..".
bool isPlainName(const std::string& name);

// vulo-key-replace's arguments: NAME HIDDEN, then "--checked DEVICE INODE" and "--source DEVICE INODE"
// where the guard names those files.
struct ReplaceHelperRequest {
    std::string name;
    std::string hidden;
    ReplaceGuard guard{};
};
std::vector<std::string> replaceHelperArguments(const std::string& helper,
                                                const ReplaceHelperRequest& request);
// The same read back; nothing when they are not such arguments.
std::optional<ReplaceHelperRequest> parseReplaceHelperArguments(const std::vector<std::string>& arguments);

// vulo-key-replace ends with an exit status of its own, not an error number: 0 to 4 for the outcomes,
// FailedExitBase + the error number when a step failed.
inline constexpr int PlacedExit = 0;
inline constexpr int ChangedExit = 1;
inline constexpr int IsTheSourceExit = 2;
inline constexpr int BadArgumentsExit = 3;
inline constexpr int HiddenTakenExit = 4;
inline constexpr int FailedExitBase = 16;
// The largest error number a step can fail with on Linux (EHWPOISON); a larger status is no error.
inline constexpr int LargestErrorNumber = 133;

int exitStatusOf(const Placing& placing);
// What the helper's exit status says; nothing for a status outside its set.
std::optional<Placing> placingOfExitStatus(int status);

} // namespace vulo::keyfile
