// On Windows, Qt 6.4 gives UI Automation nothing for a notice that appears; a value change with a text is
// what it raises, as a UI Automation notification (Windows 10 1709 and later) or else as a change of the
// value property, and Narrator and NVDA speak both.
#include "ui/speech/screen_reader_route.h"

#include <QAccessible>
#include <QWidget>

namespace vulo::ui {

void sayToScreenReaders(QWidget& notice, const QString& what) {
    QAccessibleValueChangeEvent event(&notice, what);
    QAccessible::updateAccessibility(&event);
}

} // namespace vulo::ui
