// How the entries of the program's menus read to screen readers where Qt 6.4 leaves them wrong.
#pragma once

#include <QtGlobal>

#if QT_VERSION < QT_VERSION_CHECK(6, 5, 0)

class QAccessibleInterface;
class QAction;
class QMenu;

namespace vulo::ui {

// The accessible object of `action` as an entry of the menu that shows it. Qt 6.4's own says neither whether
// a checkable entry is checked nor, in a form screen readers take as one, the entry's shortcut; Qt's
// standard entries ("Einfügen\tStrg+V") carry theirs in the name. Here the name is the entry's words, the
// shortcut is its key binding, and a checkable entry says it is one and whether it is checked.
QAccessibleInterface* accessibleMenuEntry(QAction* action);

// The accessible object of a menu of such entries.
QAccessibleInterface* accessibleMenu(QMenu* menu);

// From now on a menu opened from the keyboard (the menu key, Shift+F10) opens with its first entry
// chosen, so that a screen reader says where the user is at once rather than nothing until a key moves.
void chooseFirstEntryOfMenusOpenedByKey();

} // namespace vulo::ui

#endif
