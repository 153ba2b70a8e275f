// The accessible objects that stand in for Qt's where those read wrongly, and where every work-around is
// installed.
#include "ui/qt_workarounds/qt_workarounds.h"

#include "ui/controls/letter_selector.h"
#include "ui/pane/output_pane.h"
#include "ui/qt_workarounds/dialog_parts.h"
#include "ui/qt_workarounds/menu_entries.h"
#include "ui/qt_workarounds/notice_for_ui_automation.h"
#include "ui/qt_workarounds/pane_menu_said.h"
#include "ui/qt_workarounds/pane_text.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QMenu>
#include <QtGlobal>

namespace vulo::ui {

namespace {

// Qt names an editable combo box on Linux by its text, so each selector would be announced as its letter.
// The selector's own accessible name says which position it is; the letter stays its value, and an empty
// selector says so rather than nothing. Still so in 6.8: QAccessibleComboBox::text() in
// src/widgets/accessible/complexwidgets.cpp lets Name fall through to Value under Q_OS_UNIX ("on Linux we
// use relations for this, name is text"), unchanged since 6.4; so it stays on for every version.
class LetterSelectorAccessible final : public QAccessibleWidget {
public:
    explicit LetterSelectorAccessible(QWidget* selector)
        : QAccessibleWidget(selector, QAccessible::ComboBox) {}

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Value) {
            return static_cast<const LetterSelector*>(widget())->spokenValue();
        }
        return QAccessibleWidget::text(kind);
    }
};

// A scroll area's viewport forwards its focus to the area, so Qt reports it focused whenever the pane is.
// Only the pane has the focus; its viewport is a part of it. Still so in 6.8: QAccessibleWidget::state() in
// src/widgets/accessible/qaccessiblewidget.cpp sets focused from QWidget::hasFocus(), which follows the
// focus proxy that QAbstractScrollArea gives its viewport (qabstractscrollarea.cpp: setFocusProxy(q)); so
// it stays on for every version.
class ViewportAccessible final : public QAccessibleWidget {
public:
    explicit ViewportAccessible(QWidget* viewport)
        : QAccessibleWidget(viewport, QAccessible::Client) {}

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.focused = false;
        state.focusable = false;
        return state;
    }
};

bool isScrollAreaViewport(const QWidget* widget) {
    return widget->objectName() == QLatin1String("qt_scrollarea_viewport") && widget->focusProxy() != nullptr;
}

QAccessibleInterface* workaroundFor(const QString& className, QObject* object) {
    if (auto* action = qobject_cast<QAction*>(object)) {
        return accessibleMenuEntry(action);
    }
    if (auto* menu = qobject_cast<QMenu*>(object)) {
        return accessibleMenu(menu);
    }
    if (object == nullptr || !object->isWidgetType()) {
        return nullptr;
    }
    auto* widget = static_cast<QWidget*>(object);
    if (className == QLatin1String(LetterSelector::staticMetaObject.className())) {
        return new LetterSelectorAccessible(widget);
    }
    if (className == QLatin1String(OutputPane::staticMetaObject.className())) {
        return accessiblePaneText(static_cast<OutputPane*>(widget));
    }
    if (className == QLatin1String("QWidget") && isScrollAreaViewport(widget)) {
        return new ViewportAccessible(widget);
    }
    return nullptr;
}

} // namespace

void installQtWorkarounds() {
    // Qt asks the factory installed last first, so this one must come after the application's own, which
    // it installs as it starts; and a factory installed twice would be asked twice.
    static const bool installed = [] {
        QAccessible::installFactory(workaroundFor);
        chooseFirstEntryOfMenusOpenedByKey();
        sayPaneMenuAsItOpens();
        readDialogPartsAsTheWindowWants();
#if defined(Q_OS_WIN) && QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
        raiseNoticesForUiAutomation();
#endif
        return true;
    }();
    Q_UNUSED(installed);
}

// Qt tells a screen reader nothing when an action is checked, not even through a menu that shows it. Still
// so in 6.8: QAction::setChecked() in src/gui/kernel/qaction.cpp only sends its data change and toggled(),
// and qmenu.cpp sends no state change for its entries; so it stays on for every version.
void sayWhenChecked(const QList<QAction*>& actions) {
    for (QAction* action : actions) {
        QObject::connect(action, &QAction::toggled, action, [action] {
            QAccessible::State changed;
            changed.checked = true;
            QAccessibleStateChangeEvent event(action, changed);
            QAccessible::updateAccessibility(&event);
        });
    }
}

} // namespace vulo::ui
