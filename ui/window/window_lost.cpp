// The window system's word that the window is gone, looked for among the toolkit's native events.
#include "ui/window/window_lost.h"

#include "platform/window_system.h"

#include <QWidget>

namespace vulo::ui {

WindowLostWatch::WindowLostWatch(QWidget& window)
    : m_window(window) {}

bool WindowLostWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (vulo::platform::destroysWindow(eventType.toStdString(), message, std::uintptr_t(m_window.winId()))) {
        Q_EMIT lost();
    }
    return false;
}

} // namespace vulo::ui
