// What a key file write ends in, and how the new file exists before it has its name: shared by the writer
// and its steps.
#pragma once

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

} // namespace vulo::keyfile
