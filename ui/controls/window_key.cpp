// The window's own keys, heard by screen readers before the window acts on them.
#include "ui/controls/window_key.h"

#include <QKeyEvent>
#include <QWidget>

namespace vulo::ui {

WindowKey::WindowKey(const QKeySequence& key, QWidget& window)
    : QObject(&window)
    , m_key(key) {
    // A key press that no control used is offered to each of its parents in turn, the window last.
    window.installEventFilter(this);
}

bool WindowKey::eventFilter(QObject* watched, QEvent* event) {
    if (m_enabled && event->type() == QEvent::KeyPress) {
        const auto* press = static_cast<QKeyEvent*>(event);
        const QKeyCombination pressed(press->modifiers() & ~Qt::KeypadModifier, Qt::Key(press->key()));
        if (QKeySequence(pressed) == m_key) {
            Q_EMIT activated();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace vulo::ui
