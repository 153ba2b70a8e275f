// A letter selector: an editable drop-down list of "a" to "z" whose typed letter is its selection.
#pragma once

#include <QComboBox>

// The group counts only what the list selects, so typing must select at once: a letter (either case)
// selects its item, anything else is refused, and leaving the field never changes the selection.
class LetterSelector final : public QComboBox {
    Q_OBJECT

public:
    // `position` 1..5 names the selector for screen readers ("Position 5" is the leftmost).
    LetterSelector(int position, QWidget* parent);
};
