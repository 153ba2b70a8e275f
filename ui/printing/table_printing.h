// Printing the pane, or other lines such as a decode index: the print dialog, the pane's display lines and
// the line printer.
#pragma once

#include <QFont>
#include <QStringList>

class QPrinter;
class QWidget;

namespace vulo::ui {

class OutputPane;
class UserDialogs;

// Lines as the pane shows them (long lines wrapped at its width), padded with empty lines to at least
// `minimumLines`, so one table prints the full 521 lines and a longer pane is never cut.
QStringList paneDisplayLines(const OutputPane& pane, int minimumLines = 521);

enum class PrintOutcome { Cancelled, Printed, NoPrinter, InvalidPrinter, Busy, NotStarted, Refused };

// Prints `lines` on an already set-up printer as one job with an empty document name.
PrintOutcome printLines(QPrinter& printer, const QFont& font, const QStringList& lines);

// One print action per window at a time: the print dialog lets events through, so the window's print
// button can be pressed again while its own dialog is open. The mark is kept on the window itself, so
// windows never share it. Held for its lifetime, from the printer dialog to the end of the job.
class PrintingMark {
public:
    explicit PrintingMark(QWidget& window);
    ~PrintingMark();
    PrintingMark(const PrintingMark&) = delete;
    PrintingMark& operator=(const PrintingMark&) = delete;

    static bool isPrinting(const QWidget& window);

private:
    QWidget& m_window;
};

// The whole print action for `lines` in `font`, with the error box when it cannot go ahead or the print
// server refuses the job. A print server that does not answer holds the window for a few seconds at most.
PrintOutcome printWithDialog(QWidget& window, UserDialogs& dialogs, const QFont& font,
                             const QStringList& lines);

// The print action for the pane, its lines as it shows them.
PrintOutcome printTable(QWidget& window, UserDialogs& dialogs, const OutputPane& pane);

} // namespace vulo::ui
