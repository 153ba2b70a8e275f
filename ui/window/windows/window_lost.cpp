// On Windows no other program can destroy the window (DestroyWindow works only on the thread that made
// it); one that asks it to close is answered as a click on its close button is.
#include "ui/window/window_lost.h"

namespace vulo::ui {

WindowLostWatch::WindowLostWatch(QWidget& window)
    : m_window(window) {}

bool WindowLostWatch::nativeEventFilter(const QByteArray&, void*, qintptr*) {
    return false;
}

} // namespace vulo::ui
