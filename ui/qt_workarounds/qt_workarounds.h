// What the window makes up for in Qt, installed in one place. Each work-around stands in this folder alone,
// with its evidence: where a Qt release fixes it, it stands under a check of that version, naming the change;
// where none does yet, it stays on for every version, naming the newest Qt source read and where the fault
// still stands there. Read: qtbase as of 6.4, 6.5, 6.6 and 6.7 (each where its branch left dev) and the 6.8
// branch in the week of 6.8.0.
#pragma once

#include <QList>

class QAction;

namespace vulo::ui {

// Installs, once per process and after the application exists, what makes up for Qt: the accessible objects
// that stand in for Qt's own where those read wrongly (each letter selector named by its position with its
// letter as its value, the pane's viewport as a part that never claims the pane's focus, the pane's text
// with every offset inside it, menu entries with their state and shortcut); menus opened from the keyboard
// start at their first entry, and the pane's menu is said as it opens; the toolkit's message boxes and file
// dialogs read as the window wants them read; and on Windows, an outcome said in the window reaches UI
// Automation.
void installQtWorkarounds();

// The window's own actions stand in context menus made anew each time one opens. A screen reader keeps what
// it read of an entry from one menu to the next, so when a checkable one is checked or unchecked, it is
// told.
void sayWhenChecked(const QList<QAction*>& actions);

} // namespace vulo::ui
