// The window's accessible objects, the selectors' silence while the program sets them, and announcements.
#include "ui/accessibility.h"

#include "ui/letter_selector.h"
#include "ui/unit1.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QWidget>

namespace vulo::ui {

namespace {

// Qt names an editable combo box on Linux by its text, so each selector would be announced as its letter.
// The selector's own accessible name says which position it is; the letter stays its value.
class LetterSelectorAccessible final : public QAccessibleWidget {
public:
    explicit LetterSelectorAccessible(QWidget* selector)
        : QAccessibleWidget(selector, QAccessible::ComboBox) {}

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Value) {
            return static_cast<const QComboBox*>(widget())->currentText();
        }
        return QAccessibleWidget::text(kind);
    }
};

// A scroll area's viewport forwards its focus to the area, so Qt reports it focused whenever the pane is.
// Only the pane has the focus; its viewport is a part of it.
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

QAccessibleInterface* accessibleFor(const QString& className, QObject* object) {
    if (object == nullptr || !object->isWidgetType()) {
        return nullptr;
    }
    auto* widget = static_cast<QWidget*>(object);
    if (className == QLatin1String(TForm1::staticMetaObject.className())) {
        // A plain widget reads as a "filler"; the main window is a frame, named by its caption.
        return new QAccessibleWidget(widget, QAccessible::Window);
    }
    if (className == QLatin1String(LetterSelector::staticMetaObject.className())) {
        return new LetterSelectorAccessible(widget);
    }
    if (className == QLatin1String("QWidget") && isScrollAreaViewport(widget)) {
        return new ViewportAccessible(widget);
    }
    return nullptr;
}

bool belongsToSelector(const QObject* object) {
    for (; object != nullptr; object = object->parent()) {
        if (qobject_cast<const LetterSelector*>(object) != nullptr) {
            return true;
        }
    }
    return false;
}

QAccessible::UpdateHandler outerHandler = nullptr;
int silenceDepth = 0;

void holdBackSelectorEvents(QAccessibleEvent* event) {
    QObject* source = event->object();
    if (source == nullptr) {
        QAccessibleInterface* iface = event->accessibleInterface();
        source = iface != nullptr ? iface->object() : nullptr;
    }
    if (belongsToSelector(source)) {
        return;
    }
    // Everything else goes where it went before, through the handler that was there.
    QAccessible::installUpdateHandler(outerHandler);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(holdBackSelectorEvents);
}

// Clears the announcement on its control once the focus has left it, so that a later visit does not
// repeat an old result. The focus of an editable selector rests in its edit field, which is the one that
// loses it, so the watch follows the application's focus rather than the control's own events.
class AnnouncementWatch final : public QObject {
public:
    explicit AnnouncementWatch(QWidget& control)
        : QObject(&control)
        , m_control(control) {
        setObjectName(QStringLiteral("announcementWatch"));
        connect(qApp, &QApplication::focusChanged, this, &AnnouncementWatch::focusMoved);
    }

private:
    void focusMoved(QWidget*, QWidget* now) {
        if (now == &m_control || (now != nullptr && m_control.isAncestorOf(now))) {
            return;
        }
        m_control.setAccessibleDescription(QString());
        // Gone at once for the next announcement on this control, deleted once the signal has returned.
        disconnect(qApp, nullptr, this, nullptr);
        setObjectName(QString());
        deleteLater();
    }

    QWidget& m_control;
};

} // namespace

void installWindowAccessibility() {
    // A factory installed twice would be asked twice; once per process is enough.
    static const bool installed = [] {
        QAccessible::installFactory(accessibleFor);
        return true;
    }();
    Q_UNUSED(installed);
}

SilentSelectors::SilentSelectors() {
    if (silenceDepth++ == 0) {
        outerHandler = QAccessible::installUpdateHandler(holdBackSelectorEvents);
    }
}

SilentSelectors::~SilentSelectors() {
    if (--silenceDepth == 0) {
        QAccessible::installUpdateHandler(outerHandler);
        outerHandler = nullptr;
    }
}

void announceAndFocus(QWidget* next, const QString& what) {
    // Found by name: without a meta-object of its own a watch is, to findChild, any QObject child.
    if (next->findChild<QObject*>(QStringLiteral("announcementWatch"), Qt::FindDirectChildrenOnly) ==
        nullptr) {
        new AnnouncementWatch(*next);
    }
    next->setAccessibleDescription(what);
    next->setFocus(Qt::OtherFocusReason);
}

} // namespace vulo::ui
