// Writing a key file so that neither a failure nor a killed run leaves a damaged file or a stray copy.
#pragma once

#include "keyfile/link_into_place.h"

#include <optional>
#include <string>
#include <string_view>

namespace vulo::keyfile {

enum class WriteOutcome {
    Written,
    AlreadyExists, // a file stands at the name and replacing was not asked for
    NotAFile,      // a folder, FIFO, device, socket or symbolic link stands at the name
    NoFileName,    // the name ends in "/" and nothing stands there: a folder's name, not a file's
    Changed,       // found in the step that replaces: what stands at the name is not the file that was
                   // checked (existingMode says what it is); it stays, and nothing was written
    Failed,        // the system refused; `error` says why
};

struct WriteResult {
    WriteOutcome outcome = WriteOutcome::Failed;
    int error = 0;             // the system's error number for Failed
    unsigned existingMode = 0; // st_mode of what stands at the name, for NotAFile
};

// How the new file exists before it gets its name.
enum class TemporaryFile {
    UnnamedIfPossible, // an unnamed file (O_TMPFILE), named only once complete; Named where the file system
                       // has no unnamed files
    Named,             // a hidden file beside the target; pendingTemporaryFile() names it meanwhile
};

// What the name alone rules out before anything is written: an existing file without `replace`, or a
// name that is no regular file. Nothing when the name is free or a regular file to replace.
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

// The named temporary file that a write is filling at this moment, or nullptr. For a program's own
// handler of ending signals, which should remove it: the library installs none. Async-signal-safe, and
// the name stands in a fixed buffer, so the handler allocates nothing. A write records it with SIGINT,
// SIGTERM and SIGHUP held in its thread; one named write runs at a time.
const char* pendingTemporaryFile() noexcept;

} // namespace vulo::keyfile
