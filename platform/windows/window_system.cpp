// On Windows no other program can destroy a window (DestroyWindow works only on the thread that made it);
// one that asks it to close is answered as a click on its close button is.
#include "platform/window_system.h"

namespace vulo::platform {

bool destroysWindow(std::string_view, const void*, std::uintptr_t) {
    return false;
}

} // namespace vulo::platform
