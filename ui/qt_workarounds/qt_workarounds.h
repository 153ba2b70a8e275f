// What the window makes up for in the Qt it was made on, Qt 6.4, in one place. Each work-around stands under
// a check of the Qt version it was made for, so that a build with a later Qt leaves it out: whoever moves
// to one runs the tests there and brings back, with its new version, only what that Qt still lacks.
#pragma once

#include <QList>

class QAction;

namespace vulo::ui {

// Installs, once per process and after the application exists, the accessible objects that stand in for
// Qt's own where those read wrongly: each letter selector named by its position with its letter as its
// value, the pane's viewport as a part that never claims the pane's focus, the pane's text with every
// offset inside it, menu entries with their state and shortcut; and menus opened from the keyboard start at
// their first entry.
void installQtWorkarounds();

// The window's own actions stand in context menus made anew each time one opens. A screen reader keeps what
// it read of an entry from one menu to the next, so when a checkable one is checked or unchecked, it is
// told.
void sayWhenChecked(const QList<QAction*>& actions);

} // namespace vulo::ui
