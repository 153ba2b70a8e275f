// How the entries of the program's menus read to screen readers where Qt leaves them wrong.
#pragma once

class QAccessibleInterface;
class QAction;
class QMenu;

namespace vulo::ui {

// The accessible object of `action` as an entry of the menu that shows it. Qt's own reads every entry as a
// plain menu item, so a screen reader hears neither that an entry is checkable nor whether it is checked,
// and gives no key binding, so the entry's shortcut is not heard as one; Qt's standard entries
// ("Einfügen\tStrg+V") carry theirs in the name. Here the name is the entry's words, the shortcut is its key
// binding, and a checkable entry says it is one and whether it is checked. Still so in 6.8:
// QAccessibleMenuItem in src/widgets/accessible/qaccessiblemenu.cpp answers role() with MenuItem or
// Separator, keyBindingsForAction() with nothing and Name with the whole text, unchanged since 6.4 (6.8's
// AT-SPI adaptor passes on the checkable state, b2ec2e1137, but the role stays a plain menu item); so it
// stays on for every version.
QAccessibleInterface* accessibleMenuEntry(QAction* action);

// The accessible object of a menu of such entries. Qt's own (QAccessibleMenu::indexOfChild(), same file,
// same in 6.8) knows only children that are menu items or separators, and would disown the entries above.
QAccessibleInterface* accessibleMenu(QMenu* menu);

// From now on a menu opened from the keyboard (the menu key, Shift+F10) opens with its first entry
// chosen, so that a screen reader says where the user is at once rather than nothing until a key moves.
// Still missing in 6.8: src/widgets/widgets/qmenu.cpp calls setFirstActionActive() only for a submenu
// opened by key and for Return in a menu with no entry chosen, never as a menu pops up; so it stays on for
// every version.
void chooseFirstEntryOfMenusOpenedByKey();

} // namespace vulo::ui
