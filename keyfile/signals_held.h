// Holding signals back from one thread for a step of a write that must not be cut in two.
#pragma once

#include <csignal>
#include <pthread.h>

namespace vulo::keyfile {

// The signals that end a program and that its own handler may act on.
inline sigset_t endingSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        sigaddset(&signals, signal);
    }
    return signals;
}

inline sigset_t allSignals() {
    sigset_t signals;
    sigfillset(&signals);
    return signals;
}

// Holds `signals` back from this thread while it lives; they arrive once the step is over.
class SignalsHeld {
public:
    explicit SignalsHeld(const sigset_t& signals) { ::pthread_sigmask(SIG_BLOCK, &signals, &m_before); }
    ~SignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &m_before, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t m_before{};
};

} // namespace vulo::keyfile
