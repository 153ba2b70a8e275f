// The window's notices raised to UI Automation as value changes, for a Qt on Windows before 6.8.
#include "ui/qt_workarounds/notice_for_ui_automation.h"

#if defined(Q_OS_WIN) && QT_VERSION < QT_VERSION_CHECK(6, 8, 0)

#include "ui/speech/accessibility.h"

#include <QAccessible>
#include <QApplication>
#include <QEvent>

namespace vulo::ui {

namespace {

class NoticeForUiAutomation final : public QObject {
public:
    using QObject::QObject;

protected:
    // Once the notice stands shown with its text: Qt sends a widget this after showing it, and only when the
    // widget itself is shown, not when its window is.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ShowToParent) {
            if (auto* notice = qobject_cast<NoticeLabel*>(watched)) {
                QAccessibleValueChangeEvent change(notice, notice->text());
                QAccessible::updateAccessibility(&change);
            }
        }
        return false;
    }
};

} // namespace

void raiseNoticesForUiAutomation() {
    static NoticeForUiAutomation* watcher = [] {
        auto* made = new NoticeForUiAutomation(qApp);
        qApp->installEventFilter(made);
        return made;
    }();
    Q_UNUSED(watcher);
}

} // namespace vulo::ui

#endif
