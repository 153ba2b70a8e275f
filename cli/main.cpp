// vulo-table: makes a table or checks a key file without the window.
#include "cli/commands.h"
#include "cli/console.h"
#include "cli/memory_shortage.h"
#include "keyfile/ending_signals.h"
#include "platform/console.h"
#include "platform/signals.h"

#include <new>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    vulo::keyfile::removeTemporaryFileOnEndingSignals();
    // A reader that stops early (vulo-table --index KEY | head) makes the write fail with EPIPE, which is
    // reported in one line and exit status 1, instead of ending the program silently. A file size limit
    // (ulimit -f) makes a write fail with EFBIG the same way, instead of ending it half written.
    vulo::platform::letWritesFailInsteadOfSignals();
    vulo::cli::endOnMemoryShortage();
    vulo::cli::ProcessConsole console;
    try {
        return vulo::cli::runVuloTable(vulo::platform::programArguments(argc, argv), console);
    } catch (const std::bad_alloc&) {
        // An array too long to ask for: one line, and nothing written, since the work stops before its
        // output.
        vulo::platform::writeErrorText(vulo::cli::OutOfMemoryLine);
        return vulo::cli::ExitFailed;
    }
}
