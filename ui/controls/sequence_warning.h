// The red warning beside "Prüfe VULO Folge", and what checking means.
#pragma once

class QLabel;
class QWidget;

namespace vulo::ui {

// What the check box does, in one plain sentence.
inline constexpr char SequenceCheckMeaning[] = "Beim Erzeugen wird die Tabelle auf doppelte Gruppen geprüft.";

// The warning "ACHTUNG sehr langsam!" as the window's design places it, hidden. Shown, a screen reader hears
// it with what checking means; the eye reads that sentence below the buttons, in the free space, shown and
// hidden with the warning.
QLabel* makeSequenceWarning(QWidget* canvas);

} // namespace vulo::ui
