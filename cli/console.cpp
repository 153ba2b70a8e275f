// The process's own standard streams as vulo-table's console.
#include "cli/console.h"

#include "platform/operating_system.h"

#include <iostream>

namespace vulo::cli {

// Written with write(2) rather than through std::cout, so that a full disk or a closed pipe behind a
// redirection is seen at the write that meets it, not lost in a buffer.
int ProcessConsole::output(std::string_view bytes) {
    return platform::hostSystem().writeAll(platform::StandardOutput, bytes);
}

std::ostream& ProcessConsole::error() {
    return std::cerr;
}

bool ProcessConsole::errorIsTerminal() const {
    return platform::hostSystem().isTerminal(platform::StandardError);
}

int ProcessConsole::standardOutput() const {
    return platform::StandardOutput;
}

int ProcessConsole::standardInput() const {
    return platform::StandardInput;
}

} // namespace vulo::cli
