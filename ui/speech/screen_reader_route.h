// How an outcome said in the window's status line reaches the screen readers of the system, beyond the
// notice shown there: each system's version in its own folder.
#pragma once

#include <QString>

class QWidget;

namespace vulo::ui {

// Called as the notice `notice` shows `what`.
void sayToScreenReaders(QWidget& notice, const QString& what);

} // namespace vulo::ui
