// The one named temporary key file of a process, on file systems without unnamed files: made in a held
// folder, recorded for a program's handler of ending signals, and given away, each step with the ending
// signals of the writing thread held.
#pragma once

#include "keyfile/link_into_place.h"

#include <mutex>
#include <string>

namespace vulo::keyfile {

// The named temporary file that a write is filling at this moment, by its name in its folder, or nullptr.
// For a program's own handler of ending signals, which should remove it (removePendingTemporaryNow): the
// library installs none. A write records it with SIGINT, SIGTERM and SIGHUP held in its thread; one named
// write runs at a time. Async-signal-safe.
const char* pendingTemporaryFile() noexcept;

// For that handler: removes the recorded file from the folder it was made in, even if that folder has been
// moved meanwhile; nothing when none is recorded. Async-signal-safe, allocates nothing.
void removePendingTemporaryNow() noexcept;

// For the same handler, first, in a program that runs threads: when another thread is between making the
// named temporary file and giving it away, sends `signal` to that thread and returns true; that thread
// holds the signal until its step is over and then handles it itself, where what pendingTemporaryFile()
// says is certain. Otherwise returns false, and from then on no write makes a named temporary file, so
// none can appear while the program ends. Async-signal-safe.
bool handOverToWriter(int signal) noexcept;

// For the writer. One named write runs at a time: it holds this from making its file to giving it away.
std::unique_lock<std::mutex> claimPendingSlot();

// Creates a hidden temporary file in `folder`, records its name and opens it as `file`; 0 or the error
// number (EINTR when the program is ending). `folder` must stay held while the name is recorded.
int createPendingTemporary(FileSystem& files, const Folder& folder, FileHandle& file);

// Removes the recorded temporary name, if it is still recorded.
void removePendingTemporary(FileSystem& files, const Folder& folder);

// Gives the recorded temporary file the name `name` as a second name, which refuses an existing name;
// 0 or the error number. The temporary name stays recorded.
int linkPendingTemporary(FileSystem& files, const Folder& folder, const std::string& name);

// Renames the recorded temporary file to `name`; with `noReplace` an existing name is refused in the same
// step, without it only where nothing stands at the name when it is looked at. 0 or the error number
// (EEXIST for a name that is taken).
int renamePendingTemporary(FileSystem& files, const Folder& folder, const std::string& name, bool noReplace);

// Puts the recorded temporary file in the place of `name` by exchangeChecked, which leaves no file at the
// temporary name, ours or another: it is no longer recorded either way.
Placing exchangePendingTemporary(FileSystem& files, const Folder& folder, const std::string& name,
                                 const ReplaceGuard& guard);

} // namespace vulo::keyfile
