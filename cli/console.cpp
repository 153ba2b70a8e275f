// The process's own standard streams as vulo-table's console.
#include "cli/console.h"

#include "keyfile/write_all.h"

#include <iostream>
#include <unistd.h>

namespace vulo::cli {

// Written with write(2) rather than through std::cout, so that a full disk or a closed pipe behind a
// redirection is seen at the write that meets it, not lost in a buffer.
int ProcessConsole::output(std::string_view bytes) {
    return keyfile::writeAll(STDOUT_FILENO, bytes);
}

std::ostream& ProcessConsole::error() {
    return std::cerr;
}

bool ProcessConsole::errorIsTerminal() const {
    return ::isatty(STDERR_FILENO) == 1;
}

int ProcessConsole::standardOutput() const {
    return STDOUT_FILENO;
}

int ProcessConsole::standardInput() const {
    return STDIN_FILENO;
}

} // namespace vulo::cli
