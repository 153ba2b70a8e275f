// The pane's context menu: the pane's own editing entries, then the window's actions.
#pragma once

#include <QList>
#include <QPoint>

class QAction;
class QPlainTextEdit;

namespace vulo::ui {

// Opens the menu of `pane` at `globalAt` (`at` in the pane's own coordinates): named as the pane, and with
// every entry reachable by key, those that are off too (the window's work-arounds say it as it opens). An
// entry that is off says why (its status tip) when it is chosen, and shows it as its hint.
void openPaneMenu(QPlainTextEdit& pane, const QPoint& at, const QPoint& globalAt,
                  const QList<QAction*>& actions);

} // namespace vulo::ui
