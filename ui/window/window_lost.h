// Noticing that another X client destroyed the window (xdotool windowclose, a session tool): the toolkit
// would go on with a window that nobody can see or close, and the program would never end.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>

class QWidget;

namespace vulo::ui {

class WindowLostWatch final : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT

public:
    // Watches the X window of `window`, which must be made already.
    explicit WindowLostWatch(QWidget& window);

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

Q_SIGNALS:
    // The window's X window is gone; nothing of it can be shown or closed any more.
    void lost();

private:
    QWidget& m_window;
};

} // namespace vulo::ui
