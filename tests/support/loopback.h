// A listening TCP socket on the loopback address, for tests that stand in for a printer or a print server.
#pragma once

#include <cstdint>

namespace vulo::test {

// Listens on 127.0.0.1 at a port the system picks; the descriptor, or -1. `port` gets the port.
int listenOnLoopback(int backlog, std::uint16_t& port);

} // namespace vulo::test
