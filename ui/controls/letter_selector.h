// A letter selector: an editable drop-down list of "a" to "z" that shows one position of the window's group.
#pragma once

#include "generator/code_group.h"

#include <QComboBox>

namespace vulo::ui {

// A view of one position: what the user does here (typing a letter in either case, pasting, picking in the
// list, emptying the field, the keys of a list) is offered to the window as the letter chosen, and the
// selector shows whatever the window's group then holds; anything else typed is refused. Its list's
// selection and its field's text always agree: a letter is both, an empty position is neither.
// The keys of a list: Up and Down one letter, Page Up and Page Down a page of `PageLetters`, Home and End to
// "a" and "z"; from an empty position a move starts at "a".
class LetterSelector final : public QComboBox {
    Q_OBJECT

public:
    static constexpr int PageLetters = 5;

    // `position` 1..5 names the selector for screen readers ("Position 5" is the leftmost).
    LetterSelector(int position, QWidget* parent);

    int position() const { return m_position; }

    // Shows `letter`, 0..25, or nothing for NoLetter; this is no choice of the user's and is not offered
    // back.
    void showLetter(int letter);

    // Pasted text: one letter is taken as typed; a whole group (either case, spaces around it allowed) is
    // offered to the window through groupPasted; anything else is refused.
    void takePasted(const QString& text);

    // What screen readers hear as the selector's value: the letter shown, or that it is empty.
    QString spokenValue() const;

Q_SIGNALS:
    // The user chose `letter` here, 0..25, or emptied the position (NoLetter).
    void letterChosen(int letter);
    // A five-letter group was pasted into this selector; it belongs in all five, position 5 first.
    void groupPasted(const vulo::TCodeGroup& group);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    int m_position;
};

} // namespace vulo::ui
