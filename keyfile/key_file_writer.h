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
    Unreplaceable, // a regular file stands at the name, but the step that replaces would be refused
                   // (`blocker` says why, `error` what the system would say)
    Failed,        // the system refused; `error` says why
};

// Why a regular file cannot be replaced by a rename over it, found by asking before trying.
enum class ReplaceBlocker {
    None,
    ImmutableFile,         // chattr +i
    AppendOnlyFile,        // chattr +a
    AppendOnlyFolder,      // the folder takes new names but lets none go, and the old name must go
    ForeignInStickyFolder, // another user's file in another user's sticky folder, such as /tmp
    HiddenNameTooLong,     // the hidden second name the replacing step needs would be longer than PATH_MAX
};

struct WriteResult {
    WriteOutcome outcome = WriteOutcome::Failed;
    int error = 0;                                 // the system's error number for Failed and Unreplaceable
    unsigned existingMode = 0;                     // st_mode of what stands at the name, for NotAFile
    ReplaceBlocker blocker = ReplaceBlocker::None; // for Unreplaceable
};

// How the new file exists before it gets its name.
enum class TemporaryFile {
    UnnamedIfPossible, // an unnamed file (O_TMPFILE), named only once complete; Named where the file system
                       // has no unnamed files
    Named,             // a hidden file beside the target; pendingTemporaryFile() names it meanwhile
};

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

// The named temporary file that a write is filling at this moment, or nullptr. For a program's own
// handler of ending signals, which should remove it: the library installs none. Async-signal-safe, and
// the name stands in a fixed buffer, so the handler allocates nothing. A write records it with SIGINT,
// SIGTERM and SIGHUP held in its thread; one named write runs at a time.
const char* pendingTemporaryFile() noexcept;

// For the same handler, first, in a program that runs threads: when another thread is between making the
// named temporary file and giving it away, sends `signal` to that thread and returns true; that thread
// holds the signal until its step is over and then handles it itself, where what pendingTemporaryFile()
// says is certain. Otherwise returns false, and from then on no write makes a named temporary file, so
// none can appear while the program ends. Async-signal-safe.
bool handOverToWriter(int signal) noexcept;

} // namespace vulo::keyfile
