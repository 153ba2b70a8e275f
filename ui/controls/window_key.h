// A key that the whole window answers, taken where the key press arrives rather than as a shortcut.
#pragma once

#include <QKeySequence>
#include <QObject>

class QWidget;

namespace vulo::ui {

// Qt gives a shortcut's key press to the shortcut alone, so the accessibility bridge never passes it on: a
// screen reader does not hear the key, goes on speaking what it had queued and takes what follows for
// something nobody asked for. A WindowKey lets the press travel as any key does, through the bridge to the
// control with the focus and, unused there, up to the window, which then acts.
class WindowKey final : public QObject {
    Q_OBJECT

public:
    WindowKey(const QKeySequence& key, QWidget& window);

    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isEnabled() const { return m_enabled; }

Q_SIGNALS:
    void activated();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QKeySequence m_key;
    bool m_enabled = true;
};

} // namespace vulo::ui
