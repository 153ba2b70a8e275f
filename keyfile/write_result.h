// What a key file write ends in, and how the new file exists before it has its name: shared by the writer
// and its steps.
#pragma once

#include "platform/file_system.h"

#include <string>

namespace vulo::keyfile {

enum class WriteOutcome {
    Written,
    AlreadyExists, // a file stands at the name and replacing was not asked for
    NotAFile,      // a folder, FIFO, device, socket or symbolic link stands at the name (existingKind)
    NoFileName,    // the name ends in "/" and nothing stands there: a folder's name, not a file's
    Changed,       // found in the step that replaces or after it: what stands at the name is not the file
                   // that was checked (existingKind says what it is, None when nothing stands there); it
                   // stays. Also when the name's folder is no longer the one the caller looked in
                   // (ReplaceGuard::folder) and something stands at the name in the folder it leads to
                   // now: nothing was made there
    IsTheSource,   // found in the step that replaces: the name leads to the file the text was read from;
                   // it stays
    Unreplaceable, // a regular file stands at the name, but the step that replaces would be refused
                   // (`blocker` says why, `error` what the system would say)
    HelperFailed,  // the replace helper did not do its step (`helperFault`); the old file stays
    Stopped,       // the wait for the replace helper, or for another save, was stopped by the caller; the old
                   // file stays
    FolderMoved,   // the folder the name is in was moved or replaced by another after it was opened for the
                   // write; or, before anything was made, the path led to another folder than the one the
                   // caller looked in (ReplaceGuard::folder), with nothing at the name there. Nothing was
                   // put at the name
    FolderBusy,    // another save of the same user into the same folder did not end within the replace
                   // helper's time limit
    Failed,        // the system refused; `error` says why
};

// Why a regular file cannot be replaced by a rename over it, found by asking before trying.
enum class ReplaceBlocker {
    None,
    ImmutableFile,         // chattr +i
    AppendOnlyFile,        // chattr +a
    AppendOnlyFolder,      // the folder takes new names but lets none go, and the old name must go
    ReadOnlyFile,          // Windows' read-only attribute
    ForeignInStickyFolder, // another user's file in another user's sticky folder, such as /tmp
    HiddenNameTooLong,     // the hidden second name the replacing step needs would be longer than PATH_MAX
};

// How the replace helper failed to do its step.
enum class HelperFault {
    None,
    NoAnswer,         // it did not end within its time limit and was stopped
    Crashed,          // a signal ended it (helperCode)
    DidNothing,       // it said it replaced the file (status 0), but the old one still stands at the name
    ChangeNotFound,   // it said the name led to another file (status 1) or to the source file (status 2),
                      // but the very file it was to replace stands there (helperCode: the status)
    RefusedArguments, // it refused the arguments it was given (status 3)
    NoHiddenName,     // every hidden name it was offered was taken (status 4)
    StepFailed,       // a step of its failed; helperCode is the error number, its status 16 more
    UnaskedSource,    // it said the name led to the source file (status 2) when no source file was named
    StrangeAnswer,    // an exit status outside its set (helperCode)
    Lost,             // someone else waited for it, so how it ended is unknown
};

struct WriteResult {
    WriteOutcome outcome = WriteOutcome::Failed;
    int error = 0; // the system's error number for Failed and Unreplaceable
    platform::FileKind existingKind = platform::FileKind::None; // for NotAFile and Changed
    ReplaceBlocker blocker = ReplaceBlocker::None;              // for Unreplaceable
    HelperFault helperFault = HelperFault::None;                // for HelperFailed
    int helperCode = 0;
    std::string helper{};           // the replace helper's file, for HelperFailed and Stopped
    bool finishedAfterStop = false; // Written although the wait was stopped: the replace had begun, and was
                                    // carried to its end rather than left half done
    std::string copyLeft{};         // a hidden copy of a key file that could not be removed, by its path
    bool folderMovedMeanwhile = false; // Written into its folder, but that folder was moved or swapped for
                                       // another while the name was given: the path does not lead to it
};

// How the new file exists before it gets its name.
enum class TemporaryFile {
    UnnamedIfPossible, // an unnamed file (O_TMPFILE), named only once complete; Named where the file system
                       // or the system has no unnamed files (FAT, Windows)
    Named,             // a hidden file beside the target; pendingTemporaryFile() names it meanwhile
};

} // namespace vulo::keyfile
