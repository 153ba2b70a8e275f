// Ending on a failed allocation without allocating anything more.
#include "cli/memory_shortage.h"

#include "cli/commands.h"
#include "keyfile/pending_temporary.h"
#include "platform/console.h"

#include <cstdlib>
#include <new>

namespace vulo::cli {
namespace {

// Under a tight memory limit the C++ library may have found no room for the reserve from which it makes
// exceptions once memory has run out; a failed allocation would then end the program through
// std::terminate, with an English line and SIGABRT. So the shortage is reported here, where nothing needs
// memory: an unnamed key file vanishes with the process, and a named one is removed as on SIGTERM.
[[noreturn]] void reportAndEnd() {
    keyfile::removePendingTemporaryNow();
    platform::writeErrorText(OutOfMemoryLine);
    std::_Exit(ExitFailed);
}

} // namespace

void endOnMemoryShortage() {
    std::set_new_handler(reportAndEnd);
}

} // namespace vulo::cli
