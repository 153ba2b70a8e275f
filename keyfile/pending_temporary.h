// The one named temporary key file of a process, on file systems without unnamed files: made, recorded
// for a program's handler of ending signals, and given away, each step with the ending signals of the
// writing thread held.
#pragma once

#include "keyfile/link_into_place.h"

#include <mutex>
#include <string>

namespace vulo::keyfile {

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

// For the writer. One named write runs at a time: it holds this from making its file to giving it away.
std::unique_lock<std::mutex> claimPendingSlot();

// Creates a hidden temporary file in `folder`, records its name and opens it as `fd`; 0 or the error number
// (EINTR when the program is ending).
int createPendingTemporary(OperatingSystem& system, const std::string& folder, int& fd);

// Removes the recorded temporary name, if it is still recorded.
void removePendingTemporary(OperatingSystem& system);

// Gives the recorded temporary file the name `path` as a second name, which refuses an existing name;
// 0 or the error number. The temporary name stays recorded.
int linkPendingTemporary(OperatingSystem& system, const std::string& path);

// Renames the recorded temporary file to `path`; with `noReplace` an existing name is refused. 0 or the
// error number.
int renamePendingTemporary(OperatingSystem& system, const std::string& path, bool noReplace);

// Puts the recorded temporary file in the place of `path` by exchangeChecked, which leaves no file at the
// temporary name, ours or another: it is no longer recorded either way.
Placing exchangePendingTemporary(OperatingSystem& system, const std::string& path, const ReplaceGuard& guard);

} // namespace vulo::keyfile
