// Letter selectors kept silent to screen readers while the program sets them.
#pragma once

#include <QtGlobal>

namespace vulo::ui {

// While one lives, the letter selectors send no accessibility events. The program sets them (accepting,
// clearing, restoring, generating), and a screen reader would hear every letter and follow the field's
// caret as if it were the focus; the program says the outcome once instead. Qt gives no way to hold back
// one widget's events but to swap the process's update handler: still so in 6.8, where
// QAccessible::updateAccessibility() in src/gui/accessible/qaccessible.cpp hands every event to the one
// handler installed, or else to the platform; so it stays on for every version.
class SilentSelectors {
public:
    SilentSelectors();
    ~SilentSelectors();
    Q_DISABLE_COPY_MOVE(SilentSelectors)
};

} // namespace vulo::ui
