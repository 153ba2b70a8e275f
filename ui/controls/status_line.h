// The window's status bar: the last outcome said, and while the pane holds a table, the place under its
// caret and the table's check code.
#pragma once

#include <QFrame>

class QLabel;

namespace vulo::ui {

// It stands in the free space below the buttons, for the eye as for a screen reader, which reads it on
// request (Orca: Orca+KP_Enter twice): the last outcome, the place, the check code. The outcome itself is
// seen in what it did; it stays an invisible notification, spoken as it appears (see announce).
class StatusLine final : public QFrame {
    Q_OBJECT

public:
    explicit StatusLine(QWidget* parent);

    // "Seite 1, Zeile 37, Spalte 10: hghfv", what else the caret is on, or nothing.
    void showPlace(const QString& place);
    // "Prüfcode: gxbwy doqhy", or nothing.
    void showCheckCode(const QString& line);

    QLabel* place = nullptr;
    QLabel* checkCode = nullptr;
};

} // namespace vulo::ui
