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

// The regular file that stands at `path` now, if one does: what a caller checks and agrees to replace.
std::optional<FileIdentity> regularFileAt(const std::string& path,
                                          platform::System system = platform::hostSystem());

// The failure writing to `path` would end in for reasons known now: an existing file without `replace`,
// a name that is no regular file, a folder that is missing or takes no new files. Nothing when the target
// looks writable; the write itself still checks everything again, because the folder can change meanwhile.
// Made before a table that takes seconds, so that a mistake is reported at once.
std::optional<WriteResult> checkOutputTarget(const std::string& path, bool replace,
                                             platform::System system = platform::hostSystem());

// How a key file is to be written.
struct WriteRequest {
    bool replace = false; // an existing regular file may be replaced, as far as `guard` allows
    TemporaryFile temporary = TemporaryFile::UnnamedIfPossible;
    ReplaceGuard guard{};
    const std::atomic<bool>* stop = nullptr; // set by another thread: stop waiting for the replace helper
};

// Writes `bytes` as the key file `path`: a regular file, mode 0600, new or replacing one. Only a regular
// file is ever replaced, and only with `replace`; a folder, FIFO, device, socket or symbolic link at
// `path` is left as it is (NotAFile), and without `replace` a file that appears meanwhile stays
// (AlreadyExists). With `guard.checked`, the file the caller found there and agreed to replace, only that
// very file is replaced; with `guard.source`, the file the bytes were read from, that file never is.
// Whatever stands there instead is found in the replacing step itself and stays (Changed, IsTheSource).
// Every step works in the folder `path` led to when the write began, held open; a folder moved or swapped
// for another meanwhile is found before the name is given, and nothing is named (FolderMoved). Saves of
// these programs name files in one folder one at a time. The file and its folder are on disk before Written
// is returned. With an unnamed file a program killed at any moment leaves the old file or the new one and
// nothing else: a replace takes its last step in the helper vulo-key-replace beside the program (see
// prepared_key_file.h). Safe in a process that runs threads: it starts no child other than that helper, and
// installs no signal handler.
WriteResult writeKeyFile(const std::string& path, std::string_view bytes, const WriteRequest& request,
                         platform::System system = platform::hostSystem());

} // namespace vulo::keyfile
