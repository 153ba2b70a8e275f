// Linux signals: masks per thread, pthread_kill, and handlers installed with sigaction.
#include "platform/signals.h"

#include <csignal>
#include <fcntl.h>
#include <initializer_list>
#include <pthread.h>
#include <unistd.h>

namespace vulo::platform {
namespace {

// Blocks signals for a scope, sends them to threads and sets how the process reacts to them. A
// SignalsHeld stores the thread's mask in m_before when built and puts it back when destroyed,
// while handleEndingSignals covers the same three signals that setOf yields for anything but All.
sigset_t setOf(SignalSet signals) {
    sigset_t set;
    if (signals == SignalSet::All) {
        sigfillset(&set);
        return set;
    }
    sigemptyset(&set);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        sigaddset(&set, signal);
    }
    return set;
}

} // namespace

// The mask is written into m_before through a cast, so it has to fit there.
static_assert(sizeof(sigset_t) <= sizeof(SignalsHeld) && alignof(sigset_t) <= 8);
static_assert(sizeof(pthread_t) == sizeof(ThreadId));

SignalsHeld::SignalsHeld(SignalSet signals) {
    const sigset_t set = setOf(signals);
    ::pthread_sigmask(SIG_BLOCK, &set, reinterpret_cast<sigset_t*>(m_before));
}

SignalsHeld::~SignalsHeld() {
    ::pthread_sigmask(SIG_SETMASK, reinterpret_cast<const sigset_t*>(m_before), nullptr);
}

ThreadId currentThread() noexcept {
    return static_cast<ThreadId>(::pthread_self());
}

bool sameThread(ThreadId first, ThreadId second) noexcept {
    return ::pthread_equal(static_cast<pthread_t>(first), static_cast<pthread_t>(second)) != 0;
}

bool signalThread(ThreadId thread, int signal) noexcept {
    return ::pthread_kill(static_cast<pthread_t>(thread), signal) == 0;
}

void letWritesFailInsteadOfSignals() {
    ::signal(SIGPIPE, SIG_IGN);
    ::signal(SIGXFSZ, SIG_IGN);
}

void handleEndingSignals(void (*handler)(int)) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction before {};
        // A signal already ignored, as SIGHUP is under nohup, stays ignored.
        if (::sigaction(signal, nullptr, &before) != 0 || before.sa_handler == SIG_IGN) {
            continue;
        }
        // Flags stay zero, so a blocking call that the handler interrupts can fail with EINTR.
        struct sigaction action {};
        action.sa_handler = handler;
        sigemptyset(&action.sa_mask);
        ::sigaction(signal, &action, nullptr);
    }
}

// Relative to the held folder: the name is removed where it was made, even from a folder moved away.
void removeNameNow(FileHandle folder, const char*, const char* name) noexcept {
    ::unlinkat(static_cast<int>(folder), name, 0);
}

// Called inside the handler, the signal is still blocked, so the raised one takes effect when the
// handler returns.
void endAsIfUnhandled(int signal) noexcept {
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

} // namespace vulo::platform
