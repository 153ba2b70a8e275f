// Menu entries as screen readers read them, and menus opened from the keyboard, where Qt falls short.
#include "ui/qt_workarounds/menu_entries.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QEvent>
#include <QKeySequence>
#include <QMenu>
#include <QPointer>
#include <QStyle>
#include <QTimer>
#include <QWindow>

namespace vulo::ui {

namespace {

// The words of an entry: without the '&' that marks its mnemonic and without the shortcut that Qt's
// standard entries write after a tab.
QString entryWords(const QAction& action) {
    QString words = action.text().section(QLatin1Char('\t'), 0, 0);
    words.replace(QLatin1String("&&"), QLatin1String("\x01"));
    words.remove(QLatin1Char('&'));
    words.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return words;
}

QKeySequence entryShortcut(const QAction& action) {
    if (!action.shortcut().isEmpty()) {
        return action.shortcut();
    }
    const QString written = action.text().section(QLatin1Char('\t'), 1);
    if (written.isEmpty()) {
        return {};
    }
    const QKeySequence native(written, QKeySequence::NativeText);
    return native.isEmpty() ? QKeySequence(written, QKeySequence::PortableText) : native;
}

// A key in the form screen readers on this desktop parse ("<Control>o"): AT-SPI passes on what the
// toolkit gives, and Orca speaks only a key binding written so.
QString desktopKeyName(QKeyCombination key) {
    static const std::pair<Qt::KeyboardModifier, const char*> modifiers[] = {
        {Qt::ControlModifier, "<Control>"},
        {Qt::ShiftModifier, "<Shift>"},
        {Qt::AltModifier, "<Alt>"},
        {Qt::MetaModifier, "<Super>"},
    };
    static const std::pair<Qt::Key, const char*> keys[] = {
        {Qt::Key_Delete, "Delete"},  {Qt::Key_Insert, "Insert"},      {Qt::Key_Backspace, "BackSpace"},
        {Qt::Key_PageUp, "Page_Up"}, {Qt::Key_PageDown, "Page_Down"}, {Qt::Key_Escape, "Escape"},
        {Qt::Key_Return, "Return"},  {Qt::Key_Enter, "KP_Enter"},     {Qt::Key_Space, "space"},
    };
    QString name;
    for (const auto& [modifier, written] : modifiers) {
        if (key.keyboardModifiers() & modifier) {
            name += QLatin1String(written);
        }
    }
    for (const auto& [k, written] : keys) {
        if (key.key() == k) {
            return name + QLatin1String(written);
        }
    }
    return name + QKeySequence(key.key()).toString(QKeySequence::PortableText).toLower();
}

QString mnemonicOf(const QAction& action) {
    const QKeySequence mnemonic = QKeySequence::mnemonic(action.text().section(QLatin1Char('\t'), 0, 0));
    return mnemonic.isEmpty() ? QString() : desktopKeyName(mnemonic[0]);
}

class MenuEntryAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    explicit MenuEntryAccessible(QAction* action)
        : m_action(action) {}

    // Valid while the action lives, in a menu or not: the window's actions outlive each context menu, and a
    // screen reader that asks after one (or hears that one was checked) must get an answer, not an error.
    bool isValid() const override { return m_action != nullptr; }
    QObject* object() const override { return m_action; }

    QWindow* window() const override {
        QMenu* owner = menu();
        return owner != nullptr ? owner->windowHandle() : nullptr;
    }

    QAccessibleInterface* parent() const override {
        QMenu* owner = menu();
        return owner != nullptr ? QAccessible::queryAccessibleInterface(owner) : nullptr;
    }

    QAccessibleInterface* child(int index) const override {
        QMenu* submenu = m_action->menu<QMenu*>();
        return index == 0 && submenu != nullptr ? QAccessible::queryAccessibleInterface(submenu) : nullptr;
    }

    int childCount() const override { return m_action->menu<QMenu*>() != nullptr ? 1 : 0; }

    int indexOfChild(const QAccessibleInterface* child) const override {
        return childCount() == 1 && child != nullptr && child->object() == m_action->menu<QMenu*>() ? 0 : -1;
    }

    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text kind) const override {
        switch (kind) {
        case QAccessible::Name:
            return entryWords(*m_action);
        case QAccessible::Accelerator:
            return entryShortcut(*m_action).toString(QKeySequence::NativeText);
        case QAccessible::Help:
            return m_action->whatsThis();
        // Why an entry that is off is off, where the window says so.
        case QAccessible::Description:
            return m_action->statusTip();
        default:
            return {};
        }
    }

    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override {
        QMenu* owner = menu();
        if (owner == nullptr) {
            return {};
        }
        const QRect inMenu = owner->actionGeometry(m_action);
        return QRect(owner->mapToGlobal(inMenu.topLeft()), inMenu.size());
    }

    // The desktop's screen readers have a role for a checkable menu entry, but Qt passes on no role of that
    // kind (nor, before 6.8, a "checkable" state); as a check box in the menu the entry is heard with its
    // state, checked or not. An entry of an exclusive group is a radio button for the same reason.
    QAccessible::Role role() const override {
        if (m_action->isSeparator()) {
            return QAccessible::Separator;
        }
        if (!m_action->isCheckable()) {
            return QAccessible::MenuItem;
        }
        const QActionGroup* group = m_action->actionGroup();
        return group != nullptr && group->isExclusive() ? QAccessible::RadioButton : QAccessible::CheckBox;
    }

    QAccessible::State state() const override {
        QAccessible::State state;
        QMenu* owner = menu();
        state.invisible = owner == nullptr || !owner->isVisible() || !m_action->isVisible();
        state.disabled = m_action->isSeparator() || !m_action->isEnabled();
        state.focusable = !state.disabled;
        state.focused = owner != nullptr && owner->activeAction() == m_action;
        state.selected = state.focused;
        state.checkable = m_action->isCheckable();
        state.checked = m_action->isChecked();
        state.hasPopup = m_action->menu<QMenu*>() != nullptr;
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }

    QStringList actionNames() const override {
        if (!m_action->isEnabled() || m_action->isSeparator()) {
            return {};
        }
        return {m_action->menu<QMenu*>() != nullptr ? showMenuAction() : pressAction()};
    }

    void doAction(const QString& name) override {
        QMenu* owner = menu();
        if (owner == nullptr || !actionNames().contains(name)) {
            return;
        }
        if (name == showMenuAction()) {
            owner->setActiveAction(m_action);
        } else {
            owner->hide();
            m_action->trigger();
        }
    }

    // mnemonic;path;accelerator, as the desktop's screen readers read a menu entry's keys.
    QStringList keyBindingsForAction(const QString&) const override {
        const QKeySequence shortcut = entryShortcut(*m_action);
        const QString accelerator = shortcut.isEmpty() ? QString() : desktopKeyName(shortcut[0]);
        if (accelerator.isEmpty() && mnemonicOf(*m_action).isEmpty()) {
            return {};
        }
        return {mnemonicOf(*m_action) + QStringLiteral(";;") + accelerator};
    }

private:
    // The menu that shows the entry now: an action may stand in several.
    QMenu* menu() const {
        if (m_action == nullptr) {
            return nullptr;
        }
        QMenu* any = nullptr;
        for (QObject* holder : m_action->associatedObjects()) {
            if (auto* shown = qobject_cast<QMenu*>(holder)) {
                if (shown->isVisible()) {
                    return shown;
                }
                any = any != nullptr ? any : shown;
            }
        }
        return any;
    }

    QPointer<QAction> m_action;
};

// A menu whose entries are its actions' accessible objects (above), found by their action whatever role
// they have: Qt's own menu knows only entries that are menu items or separators, and a screen reader
// takes an entry its menu does not know for one that is gone.
class MenuAccessible final : public QAccessibleWidget {
public:
    explicit MenuAccessible(QMenu* menu)
        : QAccessibleWidget(menu, QAccessible::PopupMenu) {}

    int childCount() const override { return int(menu()->actions().size()); }

    QAccessibleInterface* child(int index) const override {
        const QList<QAction*> actions = menu()->actions();
        return index >= 0 && index < actions.size() ? QAccessible::queryAccessibleInterface(actions.at(index))
                                                    : nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        return child != nullptr ? int(menu()->actions().indexOf(qobject_cast<QAction*>(child->object())))
                                : -1;
    }

    QAccessibleInterface* childAt(int x, int y) const override {
        QAction* action = menu()->actionAt(menu()->mapFromGlobal(QPoint(x, y)));
        return action != nullptr ? QAccessible::queryAccessibleInterface(action) : nullptr;
    }

    QAccessibleInterface* focusChild() const override {
        QAction* active = menu()->activeAction();
        return active != nullptr ? QAccessible::queryAccessibleInterface(active) : nullptr;
    }

    // A submenu belongs to the entry that opens it.
    QAccessibleInterface* parent() const override {
        QAction* opener = menu()->menuAction();
        for (QObject* holder : opener->associatedObjects()) {
            if (auto* outer = qobject_cast<QMenu*>(holder); outer != nullptr && outer != menu()) {
                return QAccessible::queryAccessibleInterface(opener);
            }
        }
        // A context menu belongs to the control it was opened on, where that control counts it as its own.
        if (QWidget* opener = menu()->parentWidget();
            opener != nullptr && qobject_cast<QMenu*>(opener) == nullptr) {
            QAccessibleInterface* control = QAccessible::queryAccessibleInterface(opener);
            if (control != nullptr && control->indexOfChild(this) >= 0) {
                return control;
            }
        }
        return QAccessibleWidget::parent();
    }

    QString text(QAccessible::Text kind) const override {
        const QString given = QAccessibleWidget::text(kind);
        return given.isEmpty() && kind == QAccessible::Name ? menu()->windowTitle() : given;
    }

private:
    QMenu* menu() const { return static_cast<QMenu*>(widget()); }
};

// Remembers whether the last thing the user did was a key or the mouse, and gives a menu that a key
// opened its first entry.
class KeyboardMenus final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::KeyPress:
            m_byKey = true;
            break;
        case QEvent::MouseButtonPress:
            m_byKey = false;
            break;
        case QEvent::Show:
            // Once the menu stands: chosen while it opens, the entry would be heard before the window's
            // own news that a menu opened, and the screen reader would then name the window again.
            if (auto* menu = qobject_cast<QMenu*>(watched); menu != nullptr && m_byKey) {
                QTimer::singleShot(0, menu, [menu] { chooseFirst(*menu); });
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    static void chooseFirst(QMenu& menu) {
        if (menu.activeAction() != nullptr) {
            return;
        }
        // Where entries that are off can be reached, the menu starts at its top whatever is off, so that the
        // first entry heard is the same each time and the keys to an entry are always the same.
        const bool offReachable =
            menu.style()->styleHint(QStyle::SH_Menu_AllowActiveAndDisabled, nullptr, &menu);
        for (QAction* action : menu.actions()) {
            if (action->isVisible() && (offReachable || action->isEnabled()) && !action->isSeparator()) {
                menu.setActiveAction(action);
                return;
            }
        }
    }

    bool m_byKey = false;
};

} // namespace

QAccessibleInterface* accessibleMenuEntry(QAction* action) {
    return new MenuEntryAccessible(action);
}

QAccessibleInterface* accessibleMenu(QMenu* menu) {
    return new MenuAccessible(menu);
}

void chooseFirstEntryOfMenusOpenedByKey() {
    static KeyboardMenus* watcher = [] {
        auto* made = new KeyboardMenus(qApp);
        qApp->installEventFilter(made);
        return made;
    }();
    Q_UNUSED(watcher);
}

} // namespace vulo::ui
