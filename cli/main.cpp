// vulo-table: makes a table or checks a key file without the window.
#include "cli/commands.h"
#include "cli/console.h"
#include "cli/ending_signals.h"

#include <csignal>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    vulo::cli::removeTemporaryFileOnEndingSignals();
    // A reader that stops early (vulo-table --index KEY | head) makes the write fail with EPIPE, which is
    // reported in one line and exit status 1, instead of ending the program silently.
    std::signal(SIGPIPE, SIG_IGN);
    vulo::cli::ProcessConsole console;
    return vulo::cli::runVuloTable(std::vector<std::string>(argv + 1, argv + argc), console);
}
