// The X event that says a window is gone, looked for among the toolkit's native events.
#include "ui/window/window_lost.h"

#include <QWidget>

#include <xcb/xcb.h>

namespace vulo::ui {

WindowLostWatch::WindowLostWatch(QWidget& window)
    : m_window(window) {}

bool WindowLostWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t") {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The high bit marks an event another client sent; a destruction is the server's word alone.
    if (event->response_type != XCB_DESTROY_NOTIFY) {
        return false;
    }
    const auto* destroyed = static_cast<const xcb_destroy_notify_event_t*>(message);
    if (destroyed->window == static_cast<xcb_window_t>(m_window.winId())) {
        Q_EMIT lost();
    }
    return false;
}

} // namespace vulo::ui
