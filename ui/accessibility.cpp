// The window's accessible objects, the selectors' silence while the program sets them, and announcements.
#include "ui/accessibility.h"

#include "ui/letter_selector.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QMenu>
#include <QPointer>
#include <QWidget>

#include <algorithm>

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

// Shown, a notification is spoken at once; its text is its name.
class NoticeAccessible final : public QAccessibleWidget {
public:
    explicit NoticeAccessible(QWidget* label)
        : QAccessibleWidget(label, QAccessible::Notification) {}

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name) {
            return static_cast<const QLabel*>(widget())->text();
        }
        return QAccessibleWidget::text(kind);
    }
};

// Qt reads an entry of a menu through the first menu it was found in, and keeps that reading for as long as
// the action lives: the window's actions outlive each context menu, so from the second menu on they would
// read as nothing. Qt also has no role for a checkable entry, so it reads as a plain one whatever its
// state. This reading looks for the menu that shows the action now, and reads a checkable one as a check
// box, which screen readers speak with its state.
class MenuActionAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    explicit MenuActionAccessible(QAction* action)
        : m_action(action) {}

    // Valid while the action lives, shown or not: a change of its state must reach screen readers, which
    // keep what they read of it from one menu to the next.
    bool isValid() const override { return !m_action.isNull(); }
    QObject* object() const override { return m_action; }
    QWindow* window() const override {
        const QMenu* menu = shownIn();
        return menu != nullptr ? menu->windowHandle() : nullptr;
    }

    QAccessibleInterface* parent() const override {
        QMenu* menu = shownIn();
        return menu != nullptr ? QAccessible::queryAccessibleInterface(menu) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text kind) const override {
        if (m_action.isNull()) {
            return {};
        }
        switch (kind) {
        case QAccessible::Name:
            return QString(m_action->text()).remove(QLatin1Char('&'));
        case QAccessible::Accelerator:
            return m_action->shortcut().toString(QKeySequence::NativeText);
        default:
            return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override {
        const QMenu* menu = shownIn();
        if (menu == nullptr) {
            return {};
        }
        const QRect local = menu->actionGeometry(m_action);
        return QRect(menu->mapToGlobal(local.topLeft()), local.size());
    }
    QAccessible::Role role() const override {
        if (m_action.isNull()) {
            return QAccessible::MenuItem;
        }
        return m_action->isSeparator()   ? QAccessible::Separator
               : m_action->isCheckable() ? QAccessible::CheckBox
                                         : QAccessible::MenuItem;
    }
    QAccessible::State state() const override {
        QAccessible::State state;
        if (m_action.isNull()) {
            state.invisible = true;
            return state;
        }
        // What the action is holds in and out of a menu; whether it is shown and focused is the menu's.
        state.disabled = !m_action->isEnabled();
        state.checkable = m_action->isCheckable();
        state.checked = m_action->isChecked();
        const QMenu* menu = shownIn();
        state.invisible = menu == nullptr;
        state.focusable = menu != nullptr;
        state.focused = menu != nullptr && menu->activeAction() == m_action;
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }
    QStringList actionNames() const override {
        return {!m_action.isNull() && m_action->isCheckable() ? toggleAction() : pressAction()};
    }
    void doAction(const QString& actionName) override {
        if (actionNames().contains(actionName) && shownIn() != nullptr && m_action->isEnabled()) {
            // As a click on the entry would: the menu closes, then the action runs.
            shownIn()->close();
            m_action->trigger();
        }
    }
    QStringList keyBindingsForAction(const QString&) const override {
        const QString shortcut = text(QAccessible::Accelerator);
        return shortcut.isEmpty() ? QStringList() : QStringList{shortcut};
    }

private:
    QMenu* shownIn() const {
        if (m_action.isNull()) {
            return nullptr;
        }
        for (QObject* holder : m_action->associatedObjects()) {
            auto* menu = qobject_cast<QMenu*>(holder);
            if (menu != nullptr && menu->isVisible()) {
                return menu;
            }
        }
        return nullptr;
    }

    QPointer<QAction> m_action;
};

QList<QPointer<QAction>> actionsReadInMenus;

bool isReadInMenus(QObject* object) {
    return std::any_of(actionsReadInMenus.begin(), actionsReadInMenus.end(),
                       [object](const QPointer<QAction>& action) { return action == object; });
}

// The reading of `action` as an entry, made once and kept by Qt's cache for as long as the action lives.
QAccessibleInterface* entryFor(QAction* action) {
    if (QAccessibleInterface* known = QAccessible::queryAccessibleInterface(action)) {
        return known;
    }
    auto* entry = new MenuActionAccessible(action);
    QAccessible::registerAccessibleInterface(entry);
    return entry;
}

// A menu that holds the window's actions reads all its entries as above: Qt's own menu finds the place of
// an entry only for entries of its own roles, and a screen reader takes an entry without a place for one
// that is gone.
class MenuAccessible final : public QAccessibleWidget {
public:
    explicit MenuAccessible(QWidget* menu)
        : QAccessibleWidget(menu, QAccessible::PopupMenu) {}

    int childCount() const override { return static_cast<int>(menu()->actions().size()); }
    QAccessibleInterface* child(int index) const override {
        const QList<QAction*> actions = menu()->actions();
        return index >= 0 && index < actions.size() ? entryFor(actions.at(index)) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child == nullptr
                   ? -1
                   : static_cast<int>(menu()->actions().indexOf(qobject_cast<QAction*>(child->object())));
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        QAction* action = menu()->actionAt(menu()->mapFromGlobal(QPoint(x, y)));
        return action != nullptr ? entryFor(action) : nullptr;
    }

private:
    QMenu* menu() const { return static_cast<QMenu*>(widget()); }
};

bool holdsActionReadInMenus(const QMenu* menu) {
    const QList<QAction*> actions = menu->actions();
    return std::any_of(actions.begin(), actions.end(), [](QAction* action) { return isReadInMenus(action); });
}

bool isScrollAreaViewport(const QWidget* widget) {
    return widget->objectName() == QLatin1String("qt_scrollarea_viewport") && widget->focusProxy() != nullptr;
}

const QMetaObject* mainWindowClass = nullptr;

QAccessibleInterface* accessibleFor(const QString& className, QObject* object) {
    if (object != nullptr && isReadInMenus(object)) {
        return new MenuActionAccessible(static_cast<QAction*>(object));
    }
    if (object == nullptr || !object->isWidgetType()) {
        return nullptr;
    }
    auto* widget = static_cast<QWidget*>(object);
    // A plain widget reads as a "filler"; the main window, made of one, is a frame named by its caption.
    // Only that class: a menu is a plain widget's direct heir too, and read as a frame it would have no
    // entries.
    const bool mostDerived = className == QLatin1String(object->metaObject()->className());
    if (mostDerived && object->metaObject() == mainWindowClass) {
        return new QAccessibleWidget(widget, QAccessible::Window);
    }
    if (auto* menu = qobject_cast<QMenu*>(widget);
        menu != nullptr && mostDerived && holdsActionReadInMenus(menu)) {
        return new MenuAccessible(menu);
    }
    if (className == QLatin1String(LetterSelector::staticMetaObject.className())) {
        return new LetterSelectorAccessible(widget);
    }
    if (className == QLatin1String(NoticeLabel::staticMetaObject.className())) {
        return new NoticeAccessible(widget);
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
int selectorSilence = 0;
int descriptionSilence = 0;

bool heldBack(QAccessibleEvent* event) {
    if (descriptionSilence > 0 && event->type() == QAccessible::DescriptionChanged) {
        return true;
    }
    QObject* source = event->object();
    if (source == nullptr) {
        QAccessibleInterface* iface = event->accessibleInterface();
        source = iface != nullptr ? iface->object() : nullptr;
    }
    return selectorSilence > 0 && belongsToSelector(source);
}

void holdBackEvents(QAccessibleEvent* event) {
    if (heldBack(event)) {
        return;
    }
    // Everything else goes where it went before, through the handler that was there.
    QAccessible::installUpdateHandler(outerHandler);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(holdBackEvents);
}

// Installs the holding handler while any kind of silence lasts.
void silence(int& depth) {
    if (selectorSilence + descriptionSilence == 0) {
        outerHandler = QAccessible::installUpdateHandler(holdBackEvents);
    }
    ++depth;
}

void endSilence(int& depth) {
    --depth;
    if (selectorSilence + descriptionSilence == 0) {
        QAccessible::installUpdateHandler(outerHandler);
        outerHandler = nullptr;
    }
}

// A screen reader reads a control's description when the focus arrives there. A change of it is sent with
// the object in place of the text, which Orca refuses to speak, so the change is not sent at all.
void describeSilently(QWidget& control, const QString& description) {
    silence(descriptionSilence);
    control.setAccessibleDescription(description);
    endSilence(descriptionSilence);
}

// Whether `widget` is `control` or a part of it, such as a selector's edit field.
bool isWithin(const QWidget* widget, const QWidget& control) {
    return widget != nullptr && (widget == &control || control.isAncestorOf(widget));
}

bool holdsFocus(const QWidget& control) {
    return isWithin(QApplication::focusWidget(), control);
}

// Where the focus stays, a screen reader hears an outcome only as a notification that appears: a label
// of one transparent pixel in the window's corner, shown anew for each outcome and hidden when the focus
// moves on.
void notify(QWidget& window, const QString& what) {
    auto* notice = window.findChild<NoticeLabel*>(QStringLiteral("spokenNotice"));
    if (notice == nullptr) {
        notice = new NoticeLabel(&window);
        notice->setObjectName(QStringLiteral("spokenNotice"));
        notice->setGeometry(0, 0, 1, 1);
        QPalette unseen = notice->palette();
        unseen.setColor(QPalette::WindowText, Qt::transparent);
        notice->setPalette(unseen);
        QObject::connect(qApp, &QApplication::focusChanged, notice, [notice] { notice->hide(); });
    }
    notice->hide();
    notice->setText(what);
    notice->show();
    notice->raise();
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
        if (isWithin(now, m_control)) {
            return;
        }
        describeSilently(m_control, QString());
        // Gone at once for the next announcement on this control, deleted once the signal has returned.
        disconnect(qApp, nullptr, this, nullptr);
        setObjectName(QString());
        deleteLater();
    }

    QWidget& m_control;
};

} // namespace

void installWindowAccessibility(const QMetaObject& mainWindow) {
    mainWindowClass = &mainWindow;
    // Qt asks the factory installed last first, so this one must come after the application's own, which
    // it installs as it starts; and a factory installed twice would be asked twice.
    static const bool installed = [] {
        QAccessible::installFactory(accessibleFor);
        return true;
    }();
    Q_UNUSED(installed);
}

void readActionsInMenus(const QList<QAction*>& actions) {
    actionsReadInMenus.removeAll(nullptr);
    for (QAction* action : actions) {
        actionsReadInMenus.append(action);
        // Sent, or a screen reader would still read the state it saw in the last menu.
        QObject::connect(action, &QAction::toggled, action, [action] {
            QAccessible::State changed;
            changed.checked = true;
            QAccessibleStateChangeEvent event(action, changed);
            QAccessible::updateAccessibility(&event);
        });
    }
}

SilentSelectors::SilentSelectors() {
    silence(selectorSilence);
}

SilentSelectors::~SilentSelectors() {
    endSilence(selectorSilence);
}

QString spelledLetters(const QString& word) {
    QStringList letters;
    for (const QChar letter : word) {
        letters << QString(letter);
    }
    return letters.join(QLatin1Char(' '));
}

void announceAndFocus(QWidget* next, const QString& what) {
    // Found by name: without a meta-object of its own a watch is, to findChild, any QObject child.
    if (next->findChild<QObject*>(QStringLiteral("announcementWatch"), Qt::FindDirectChildrenOnly) ==
        nullptr) {
        new AnnouncementWatch(*next);
    }
    describeSilently(*next, what);
    if (!holdsFocus(*next)) {
        next->setFocus(Qt::OtherFocusReason);
    } else if (!what.isEmpty()) {
        notify(*next->window(), what);
    }
}

} // namespace vulo::ui
