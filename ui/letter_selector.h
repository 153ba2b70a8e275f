// A letter selector: an editable drop-down list of "a" to "z" whose typed letter is its selection.
#pragma once

#include "generator/code_group.h"

#include <QComboBox>

namespace vulo::ui {

// The group counts only what the list selects, so typing must select at once: a letter (either case)
// selects its item, anything else is refused, and leaving the field never changes the selection.
// The keys of a list move the selection: Up and Down one letter, Page Up and Page Down a page of
// `PageLetters`, Home and End to "a" and "z".
class LetterSelector final : public QComboBox {
    Q_OBJECT

public:
    static constexpr int PageLetters = 5;

    // `position` 1..5 names the selector for screen readers ("Position 5" is the leftmost).
    LetterSelector(int position, QWidget* parent);

    // Pasted text: one letter is taken as typed; a whole group (either case, spaces around it allowed) is
    // offered to the window through groupPasted; anything else is refused.
    void takePasted(const QString& text);

    // What screen readers hear as the selector's value: the letter shown, or that it is empty.
    QString spokenValue() const;

Q_SIGNALS:
    // A five-letter group was pasted into this selector; it belongs in all five, position 5 first.
    void groupPasted(const vulo::TCodeGroup& group);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The letter the list starts from when moved: the selected one, else the one shown, else none.
    int startingLetter() const;
};

} // namespace vulo::ui
