// The named temporary key file and what a handler of ending signals may know of it.
#include "keyfile/pending_temporary.h"

#include "platform/processes.h"
#include "platform/signals.h"

#include <atomic>
#include <cerrno>
#include <cstring>

namespace vulo::keyfile {
namespace {

// The named temporary file being filled, for a program's own handler of ending signals: the flag says
// whether the fixed buffers hold a folder and a name to remove, so the handler needs no allocation and no
// lock. Changed only with the ending signals of the writing thread held, which closes every gap in the
// thread that writes; a handler in any other thread hands the signal to that one (handOverToWriter).
// Lock-free atomics, because a handler in another thread reads them while the writer changes them.
char g_pendingFolderPath[platform::LongestPath];
char g_pendingName[64];
std::atomic<platform::FileHandle> g_pendingFolder{platform::NoFile};
std::atomic<bool> g_pendingSet{false};
std::mutex g_pendingSlot;
unsigned g_attempts = 0; // so that names made one after another differ; guarded by the slot

// Whether a thread is between making the name and giving it away, or an ending signal has been taken and
// no name may be made any more: decided in one step each, so that a handler in another thread and the
// writer never both think the other is not there.
enum WriterState : int { Idle, Writing, Ending };
std::atomic<int> g_state{Idle};
std::atomic<platform::ThreadId> g_writer{};
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free &&
              std::atomic<platform::ThreadId>::is_always_lock_free &&
              std::atomic<platform::FileHandle>::is_always_lock_free);

// False when the program is ending and no name may be made.
bool startWriting() {
    g_writer = platform::currentThread();
    int idle = Idle;
    return g_state.compare_exchange_strong(idle, Writing);
}

void stopWriting() {
    g_pendingSet = false;
    int writing = Writing;
    g_state.compare_exchange_strong(writing, Idle);
}

// A fresh name each time: ".vulo-key-<pid>-t<n>".
std::string temporaryName(long pid) {
    return std::string(HiddenNamePrefix) + std::to_string(pid) + "-t" + std::to_string(g_attempts++);
}

} // namespace

const char* pendingTemporaryFile() noexcept {
    return g_pendingSet ? g_pendingName : nullptr;
}

void removePendingTemporaryNow() noexcept {
    if (g_pendingSet) {
        platform::removeNameNow(g_pendingFolder, g_pendingFolderPath, g_pendingName);
    }
}

bool handOverToWriter(int signal) noexcept {
    int state = Idle;
    if (g_state.compare_exchange_strong(state, Ending) || state != Writing) {
        return false; // nothing is being written, and nothing will be
    }
    const platform::ThreadId writer = g_writer;
    return !platform::sameThread(writer, platform::currentThread()) && platform::signalThread(writer, signal);
}

std::unique_lock<std::mutex> claimPendingSlot() {
    return std::unique_lock(g_pendingSlot);
}

int createPendingTemporary(FileSystem& files, const Folder& folder, FileHandle& file) {
    file = platform::NoFile;
    if (folder.path.size() >= sizeof g_pendingFolderPath) {
        return ENAMETOOLONG;
    }
    const long pid = platform::hostProcesses().processId();
    const platform::SignalsHeld held(platform::SignalSet::Ending);
    if (!startWriting()) {
        return EINTR; // the program is ending
    }
    std::memcpy(g_pendingFolderPath, folder.path.c_str(), folder.path.size() + 1);
    g_pendingFolder = folder.handle;
    for (int attempt = 0; attempt < HiddenNameAttempts; ++attempt) {
        const std::string name = temporaryName(pid);
        std::memcpy(g_pendingName, name.c_str(), name.size() + 1);
        const int error = files.createNewIn(folder, name, file);
        if (error == 0) {
            g_pendingSet = true;
            return 0;
        }
        if (error != EEXIST) {
            stopWriting();
            return error;
        }
    }
    stopWriting();
    return EEXIST;
}

void removePendingTemporary(FileSystem& files, const Folder& folder) {
    const platform::SignalsHeld held(platform::SignalSet::Ending);
    if (g_pendingSet) {
        files.removeIn(folder, g_pendingName);
    }
    stopWriting();
}

int linkPendingTemporary(FileSystem& files, const Folder& folder, const std::string& name) {
    return files.linkNameIn(folder, g_pendingName, name);
}

int renamePendingTemporary(FileSystem& files, const Folder& folder, const std::string& name, bool noReplace) {
    const platform::SignalsHeld held(platform::SignalSet::Ending);
    int error = 0;
    if (noReplace) {
        error = files.renameWithoutReplacingIn(folder, g_pendingName, name);
    } else {
        platform::FileFacts found;
        bool refused = false;
        error = files.renameOverCheckedIn(
            folder, g_pendingName, name,
            [](const platform::FileFacts& there) { return there.error == ENOENT; }, found, refused);
        error = refused ? EEXIST : error;
    }
    if (error != 0) {
        return error;
    }
    stopWriting();
    return 0;
}

Placing exchangePendingTemporary(FileSystem& files, const Folder& folder, const std::string& name,
                                 const ReplaceGuard& guard) {
    const platform::SignalsHeld held(platform::SignalSet::Ending);
    const Placing placing = exchangeChecked(files, folder, g_pendingName, name, guard);
    stopWriting();
    return placing;
}

} // namespace vulo::keyfile
