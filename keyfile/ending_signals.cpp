// Handlers for the ending signals; they do only what is safe in a handler: unlink, reset, raise.
#include "keyfile/ending_signals.h"

#include "keyfile/pending_temporary.h"
#include "platform/signals.h"

namespace vulo::keyfile {
namespace {

extern "C" void removeTemporaryAndEnd(int signal) {
    // In the middle of another thread's step the name may be about to change; that thread knows.
    if (handOverToWriter(signal)) {
        return;
    }
    removePendingTemporaryNow();
    // Ended by the same signal, as if there had been no handler.
    platform::endAsIfUnhandled(signal);
}

} // namespace

void removeTemporaryFileOnEndingSignals() {
    platform::handleEndingSignals(removeTemporaryAndEnd);
}

} // namespace vulo::keyfile
