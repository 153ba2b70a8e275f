// Writing a key file so that neither a failure nor a killed run leaves a damaged file or a stray copy.
#pragma once

#include "keyfile/link_into_place.h"
#include "keyfile/write_result.h"
#include "platform/system.h"

#include <atomic>
#include <optional>
#include <string>
#include <string_view>

namespace vulo::keyfile {

// What the name alone rules out before anything is written: an existing file without `replace`, a name
// that is no regular file, or a file that the step that replaces could not replace. Nothing when the
// name is free or a regular file that can be replaced.
std::optional<WriteResult> refusedTarget(const std::string& path, bool replace,
                                         platform::System system = platform::hostSystem());

// The regular file that stands at `path` now, if one does.
std::optional<FileIdentity> regularFileAt(const std::string& path,
                                          platform::System system = platform::hostSystem());

// One look at a target, the one a write is then held to. A path looked at twice (refusedTarget, then
// regularFileAt) may lead to two different folders, when its folder is exchanged for a link between the
// looks; this look opens the folder the path leads to, and finds what stands at the name in that very
// folder.
struct TargetLook {
    std::optional<WriteResult> refused{}; // what the name rules out, as refusedTarget says it
    // Unless refused: the folder looked in and the regular file found there, nothing where the name was
    // free. Handed to the write, only that folder is written in and only that file replaced; whatever
    // stands there instead by then stays (Changed, FolderMoved).
    ReplaceGuard seen{};
};
TargetLook lookAtTarget(const std::string& path, bool replace,
                        platform::System system = platform::hostSystem());

// The failure writing to `path` would end in for reasons known now: an existing file without `replace`,
// a name that is no regular file, a folder that is missing or takes no new files, found by lookAtTarget
// and by making the file the write would make, in the folder looked in. Nothing refused when the target
// looks writable; the write itself still checks everything again, because the folder can change meanwhile.
// Made before a table that takes seconds, so that a mistake is reported at once.
TargetLook checkOutputTarget(const std::string& path, bool replace,
                             platform::System system = platform::hostSystem());

// How a key file is to be written.
struct WriteRequest {
    bool replace = false; // an existing regular file may be replaced, as far as `guard` allows
    TemporaryFile temporary = TemporaryFile::UnnamedIfPossible;
    ReplaceGuard guard{}; // at best what lookAtTarget saw, with the source file where there is one
    const std::atomic<bool>* stop = nullptr; // set by another thread: stop waiting for the replace helper
};

// Writes `bytes` as the key file `path`: a regular file, mode 0600, new or replacing one. Only a regular
// file is ever replaced, and only with `replace`; a folder, FIFO, device, socket or symbolic link at
// `path` is left as it is (NotAFile), and without `replace` a file that appears meanwhile stays
// (AlreadyExists). With `guard.checked`, the file the caller found there and agreed to replace, only that
// very file is replaced; with `guard.source`, the file the bytes were read from, that file never is.
// Whatever stands there instead is found in the replacing step itself and stays (Changed, IsTheSource).
// With `guard.folder`, the folder the caller looked in, a path that leads to another folder by the time
// the write begins is refused before anything is made there (Changed for what stands at the name there,
// FolderMoved where nothing does). Every step works in the folder `path` led to when the write began,
// held open; a folder moved or swapped for another meanwhile is found before the name is given, and
// nothing is named (FolderMoved). Saves of one user into one folder name their files one at a time. The file
// and its folder are on disk before Written is returned. With an unnamed file a program killed at any moment
// leaves the old file or the new one and nothing else: a replace takes its last step in the helper
// vulo-key-replace beside the program (see prepared_key_file.h). Safe in a process that runs threads: it
// starts no child other than that helper, and installs no signal handler.
WriteResult writeKeyFile(const std::string& path, std::string_view bytes, const WriteRequest& request,
                         platform::System system = platform::hostSystem());

} // namespace vulo::keyfile
