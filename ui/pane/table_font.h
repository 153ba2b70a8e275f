// The face the table is shown and printed in.
#pragma once

#include <QFont>

namespace vulo::ui {

// A fixed-pitch face that scales to any printer, so that the ten columns line up on screen and on paper:
// Courier where the system has it as such, else another common fixed face, else the system's own fixed font,
// else any fixed face the system has.
QFont tableFont();

// Whether `font`, as the system resolves it, is fixed-pitch and scales to any size.
bool fixedAndScalable(const QFont& font);

} // namespace vulo::ui
