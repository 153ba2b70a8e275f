// Writing a key file so that neither a failure nor a killed run leaves a damaged file or a stray copy.
#pragma once

#include "keyfile/link_into_place.h"
#include "keyfile/write_result.h"

#include <optional>
#include <string>
#include <string_view>

namespace vulo::keyfile {

// What the name alone rules out before anything is written: an existing file without `replace`, a name
// that is no regular file, or a file that the step that replaces could not replace. Nothing when the
// name is free or a regular file that can be replaced.
std::optional<WriteResult> refusedTarget(const std::string& path, bool replace);

// The regular file that stands at `path` now, if one does: what a caller checks and agrees to replace.
std::optional<FileIdentity> regularFileAt(const std::string& path);

// The failure writing to `path` would end in for reasons known now: an existing file without `replace`,
// a name that is no regular file, a folder that is missing or takes no new files. Nothing when the target
// looks writable; the write itself still checks everything again, because the folder can change meanwhile.
// Made before a table that takes seconds, so that a mistake is reported at once.
std::optional<WriteResult> checkOutputTarget(const std::string& path, bool replace);

// Writes `bytes` as the key file `path`: a regular file, mode 0600, new or replacing one. Only a regular
// file is ever replaced, and only with `replace`; a folder, FIFO, device, socket or symbolic link at
// `path` is left as it is (NotAFile), and without `replace` a file that appears meanwhile stays
// (AlreadyExists). With `checked`, the file the caller found there and agreed to replace, only that very
// file is replaced; whatever stands there instead is found in the replacing step itself and stays
// (Changed). The file and its folder are on disk before Written is returned. With an unnamed file a
// program killed at any moment leaves the old file or the new one and nothing else: a replace takes its
// last step in the helper vulo-key-replace beside the program (see prepared_key_file.h). Safe in a process
// that runs threads: it starts no child other than that helper, through posix_spawn, and installs no signal
// handler.
WriteResult writeKeyFile(const std::string& path, std::string_view bytes, bool replace,
                         TemporaryFile temporary = TemporaryFile::UnnamedIfPossible,
                         std::optional<FileIdentity> checked = std::nullopt);

} // namespace vulo::keyfile
