// The named temporary key file and what a handler of ending signals may know of it.
#include "keyfile/pending_temporary.h"

#include "platform/signals.h"

#include <atomic>
#include <cerrno>
#include <cstring>

namespace vulo::keyfile {
namespace {

// The named temporary file being filled, for a program's own handler of ending signals: the flag says
// whether the fixed buffer holds a name to remove, so the handler needs no allocation and no lock. Changed
// only with the ending signals of the writing thread held, which closes every gap in the thread that
// writes; a handler in any other thread hands the signal to that one (handOverToWriter). Lock-free
// atomics, because a handler in another thread reads them while the writer changes them.
char g_pendingName[platform::LongestPath + 32];
std::atomic<bool> g_pendingSet{false};
std::mutex g_pendingSlot;

// Whether a thread is between making the name and giving it away, or an ending signal has been taken and
// no name may be made any more: decided in one step each, so that a handler in another thread and the
// writer never both think the other is not there.
enum WriterState : int { Idle, Writing, Ending };
std::atomic<int> g_state{Idle};
std::atomic<platform::ThreadId> g_writer{};
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free &&
              std::atomic<platform::ThreadId>::is_always_lock_free);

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

} // namespace

const char* pendingTemporaryFile() noexcept {
    return g_pendingSet ? g_pendingName : nullptr;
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

int createPendingTemporary(OperatingSystem& system, const std::string& folder, int& fd) {
    fd = -1;
    const std::string pattern = folder + "/" + std::string(HiddenNamePrefix) + "XXXXXX";
    if (pattern.size() >= sizeof g_pendingName) {
        return ENAMETOOLONG;
    }
    const platform::SignalsHeld held(platform::SignalSet::Ending);
    if (!startWriting()) {
        return EINTR; // the program is ending
    }
    std::memcpy(g_pendingName, pattern.c_str(), pattern.size() + 1);
    const int error = system.createHidden(g_pendingName, fd);
    if (error == 0) {
        g_pendingSet = true;
    } else {
        stopWriting();
    }
    return error;
}

void removePendingTemporary(OperatingSystem& system) {
    const platform::SignalsHeld held(platform::SignalSet::Ending);
    if (g_pendingSet) {
        system.removeName(g_pendingName);
    }
    stopWriting();
}

int linkPendingTemporary(OperatingSystem& system, const std::string& path) {
    return system.linkName(g_pendingName, path);
}

int renamePendingTemporary(OperatingSystem& system, const std::string& path, bool noReplace) {
    const platform::SignalsHeld held(platform::SignalSet::Ending);
    const int error = noReplace ? system.renameWithoutReplacing(g_pendingName, path)
                                : system.renameOver(g_pendingName, path);
    if (error != 0) {
        return error;
    }
    stopWriting();
    return 0;
}

Placing exchangePendingTemporary(OperatingSystem& system, const std::string& path,
                                 const ReplaceGuard& guard) {
    const platform::SignalsHeld held(platform::SignalSet::Ending);
    const Placing placing = exchangeChecked(system, g_pendingName, path, guard);
    stopWriting();
    return placing;
}

} // namespace vulo::keyfile
