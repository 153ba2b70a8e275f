// The window system's own events, as a toolkit hands them on unread.
#pragma once

#include <cstdint>
#include <string_view>

namespace vulo::platform {

// Whether `event`, a native event of the kind `eventType` names ("xcb_generic_event_t" under X), says that
// the window system destroyed the window `window`. Another client can do that under X; no other program
// can on Windows, where the answer is always false.
bool destroysWindow(std::string_view eventType, const void* event, std::uintptr_t window);

} // namespace vulo::platform
