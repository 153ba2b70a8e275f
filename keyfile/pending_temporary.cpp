// The named temporary key file and what a handler of ending signals may know of it.
#include "keyfile/pending_temporary.h"

#include "keyfile/signals_held.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace vulo::keyfile {
namespace {

// The named temporary file being filled, for a program's own handler of ending signals: the flag says
// whether the fixed buffer holds a name to remove, so the handler needs no allocation and no lock. Changed
// only with the ending signals of the writing thread held, which closes every gap in the thread that
// writes; a handler in any other thread hands the signal to that one (handOverToWriter). Lock-free
// atomics, because a handler in another thread reads them while the writer changes them.
char g_pendingName[PATH_MAX + 32];
std::atomic<bool> g_pendingSet{false};
std::mutex g_pendingSlot;

// Whether a thread is between making the name and giving it away, or an ending signal has been taken and
// no name may be made any more: decided in one step each, so that a handler in another thread and the
// writer never both think the other is not there.
enum WriterState : int { Idle, Writing, Ending };
std::atomic<int> g_state{Idle};
std::atomic<pthread_t> g_writer{};
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free &&
              std::atomic<pthread_t>::is_always_lock_free);

// False when the program is ending and no name may be made.
bool startWriting() {
    g_writer = ::pthread_self();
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
    const pthread_t writer = g_writer;
    return ::pthread_equal(writer, ::pthread_self()) == 0 && ::pthread_kill(writer, signal) == 0;
}

std::unique_lock<std::mutex> claimPendingSlot() {
    return std::unique_lock(g_pendingSlot);
}

int createPendingTemporary(const std::string& folder) {
    const std::string pattern = folder + "/" + std::string(HiddenNamePrefix) + "XXXXXX";
    if (pattern.size() >= sizeof g_pendingName) {
        errno = ENAMETOOLONG;
        return -1;
    }
    const SignalsHeld held(endingSignals());
    if (!startWriting()) {
        errno = EINTR; // the program is ending
        return -1;
    }
    std::memcpy(g_pendingName, pattern.c_str(), pattern.size() + 1);
    const int fd = ::mkostemp(g_pendingName, O_CLOEXEC); // mode 0600
    const int error = errno;
    if (fd >= 0) {
        g_pendingSet = true;
    } else {
        stopWriting();
    }
    errno = error;
    return fd;
}

void removePendingTemporary() {
    const SignalsHeld held(endingSignals());
    if (g_pendingSet) {
        ::unlink(g_pendingName);
    }
    stopWriting();
}

int renamePendingTemporary(const std::string& path, bool noReplace) {
    const SignalsHeld held(endingSignals());
    const int renamed = noReplace
                            ? ::renameat2(AT_FDCWD, g_pendingName, AT_FDCWD, path.c_str(), RENAME_NOREPLACE)
                            : ::rename(g_pendingName, path.c_str());
    if (renamed != 0) {
        return errno;
    }
    stopWriting();
    return 0;
}

int exchangePendingTemporary(const std::string& path, std::optional<FileIdentity> checked) {
    const SignalsHeld held(endingSignals());
    const int error = exchangeChecked(g_pendingName, path, checked);
    stopWriting();
    return error;
}

} // namespace vulo::keyfile
