// On Linux the notice shown is the route: AT-SPI sends it as a notification of the status bar, which
// screen readers speak wherever the focus is.
#include "ui/speech/screen_reader_route.h"

namespace vulo::ui {

void sayToScreenReaders(QWidget&, const QString&) {}

} // namespace vulo::ui
