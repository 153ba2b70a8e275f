// The pane's context menu, in which an entry that is off can be reached and says why it is off.
#include "ui/pane/pane_menu.h"

#include "ui/speech/accessibility.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProxyStyle>

namespace vulo::ui {

namespace {

// The application's style, but that a menu may move to an entry that is off: a screen reader then reads it
// with its state and why it is off, where otherwise the keys pass over it and it is never heard.
class EntriesThatAreOffReachable final : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override {
        if (hint == SH_Menu_AllowActiveAndDisabled) {
            return 1;
        }
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
};

// Chosen by key or by mouse, an entry that is off says why, rather than nothing.
class WhyOff final : public QObject {
public:
    WhyOff(QMenu& menu, QWidget& window)
        : QObject(&menu)
        , m_menu(menu)
        , m_window(window) {
        menu.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        QAction* chosen = nullptr;
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
                chosen = m_menu.activeAction();
            }
        } else if (event->type() == QEvent::MouseButtonRelease) {
            chosen = m_menu.actionAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        }
        if (chosen == nullptr || chosen->isEnabled() || chosen->statusTip().isEmpty()) {
            return false;
        }
        announce(m_window, chosen->statusTip());
        return true;
    }

private:
    QMenu& m_menu;
    QWidget& m_window;
};

QStyle& menuStyle() {
    static EntriesThatAreOffReachable style;
    return style;
}

} // namespace

void openPaneMenu(QPlainTextEdit& pane, const QPoint& at, const QPoint& globalAt,
                  const QList<QAction*>& actions) {
    QMenu* menu = pane.createStandardContextMenu(at);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setStyle(&menuStyle());
    menu->addSeparator();
    menu->addActions(actions);
    // Why an entry is off stands in its hint.
    menu->setToolTipsVisible(true);
    new WhyOff(*menu, pane);
    // Named as the pane it belongs to.
    menu->setAccessibleName(pane.accessibleName());
    menu->popup(globalAt);
}

} // namespace vulo::ui
