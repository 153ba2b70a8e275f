// The print server on Windows: the spooler, which Qt's own printing and the system's printer dialog ask
// on their own terms, without a request that could hang the window; nothing is asked beforehand.
#include "platform/print_server.h"

namespace vulo::platform {

bool printServerAnswers(int) {
    return true;
}

// Qt reports a job the spooler refuses through the print engine itself.
bool printServerRefusedLastRequest() {
    return false;
}

} // namespace vulo::platform
