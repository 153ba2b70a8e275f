// The X event that says a window is gone.
#include "platform/window_system.h"

#include <xcb/xcb.h>

namespace vulo::platform {

bool destroysWindow(std::string_view eventType, const void* event, std::uintptr_t window) {
    if (eventType != "xcb_generic_event_t") {
        return false;
    }
    const auto* generic = static_cast<const xcb_generic_event_t*>(event);
    // The high bit marks an event another client sent; a destruction is the server's word alone.
    if (generic->response_type != XCB_DESTROY_NOTIFY) {
        return false;
    }
    const auto* destroyed = static_cast<const xcb_destroy_notify_event_t*>(event);
    return destroyed->window == static_cast<xcb_window_t>(window);
}

} // namespace vulo::platform
