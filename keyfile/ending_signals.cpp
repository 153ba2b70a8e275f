// Handlers for the ending signals; they do only what is safe in a handler: unlink, reset, raise.
#include "keyfile/ending_signals.h"

#include "keyfile/pending_temporary.h"

#include <csignal>
#include <unistd.h>

namespace vulo::keyfile {
namespace {

extern "C" void removeTemporaryAndEnd(int signal) {
    // In the middle of another thread's step the name may be about to change; that thread knows.
    if (handOverToWriter(signal)) {
        return;
    }
    if (const char* pending = pendingTemporaryFile()) {
        ::unlink(pending);
    }
    // Ended by the same signal, as if there had been no handler; it arrives when the handler returns.
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

} // namespace

void removeTemporaryFileOnEndingSignals() {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction before {};
        if (::sigaction(signal, nullptr, &before) != 0 || before.sa_handler == SIG_IGN) {
            continue;
        }
        struct sigaction action {};
        action.sa_handler = removeTemporaryAndEnd;
        sigemptyset(&action.sa_mask);
        ::sigaction(signal, &action, nullptr);
    }
}

} // namespace vulo::keyfile
