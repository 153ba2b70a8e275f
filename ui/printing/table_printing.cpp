// The print action and the pane's display lines.
#include "ui/printing/table_printing.h"

#include "platform/print_server.h"
#include "ui/dialogs/user_dialogs.h"
#include "ui/pane/output_pane.h"
#include "ui/printing/line_printer.h"

#include <QAbstractTextDocumentLayout>
#include <QPlainTextDocumentLayout>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextBlock>
#include <QTextLayout>
#include <QVariant>
#include <QWidget>

namespace vulo::ui {

namespace {

// Dynamic property of a window that is printing.
constexpr char PrintingProperty[] = "vuloPrinting";

} // namespace

PrintingMark::PrintingMark(QWidget& window)
    : m_window(window) {
    m_window.setProperty(PrintingProperty, true);
}

PrintingMark::~PrintingMark() {
    // Setting an invalid QVariant removes a dynamic property, so `isPrinting` then finds none and
    // its toBool() gives false.
    m_window.setProperty(PrintingProperty, QVariant());
}

bool PrintingMark::isPrinting(const QWidget& window) {
    return window.property(PrintingProperty).toBool();
}

QStringList paneDisplayLines(const OutputPane& pane, int minimumLines) {
    QStringList lines;
    auto* layout = qobject_cast<QPlainTextDocumentLayout*>(pane.document()->documentLayout());
    for (QTextBlock block = pane.document()->begin(); block.isValid(); block = block.next()) {
        if (layout != nullptr) {
            // Blocks are laid out lazily: one not yet laid out could report no lines and would go
            // out below as a single unwrapped line.
            layout->ensureBlockLayout(block);
        }
        const QTextLayout* text = block.layout();
        if (text == nullptr || text->lineCount() == 0) {
            lines << block.text();
            continue;
        }
        for (int i = 0; i < text->lineCount(); ++i) {
            const QTextLine line = text->lineAt(i);
            // A line's start counts from its block, not from the document: a block of 100
            // characters wrapped after 60 gives mid(0, 60) and mid(60, 40).
            lines << block.text().mid(line.textStart(), line.textLength());
        }
    }
    // With the default of 521, 500 lines gain 21 empty ones, while 600 stay as they are.
    while (lines.size() < minimumLines) {
        lines << QString();
    }
    return lines;
}

PrintOutcome printLines(QPrinter& printer, const QFont& font, const QStringList& lines) {
    printer.setDocName(QString());
    LinePrinter device(printer, font);
    if (!device.begin()) {
        return PrintOutcome::NotStarted;
    }
    for (const QString& line : lines) {
        device.printLine(line);
    }
    // A job that cannot be closed counts as NotStarted too, although its lines were already drawn.
    return device.end() ? PrintOutcome::Printed : PrintOutcome::NotStarted;
}

namespace {

// Seconds to wait for the print server to accept a connection, and again for its answer.
constexpr int PrintServerPatience = 2;

// Only meaningful right after a job went to a print queue rather than to a file.
bool printServerRefusedTheJob(const QPrinter& printer) {
    // Output to a file or as PDF passes no queue, so the server's last answer would say nothing
    // about it.
    const bool toQueue =
        printer.outputFormat() == QPrinter::NativeFormat && printer.outputFileName().isEmpty();
    return toQueue && vulo::platform::printServerRefusedLastRequest();
}

} // namespace

PrintOutcome printWithDialog(QWidget& window, UserDialogs& dialogs, const QFont& font,
                             const QStringList& lines) {
    // Asked before this call sets its own mark, which it would otherwise take for another job's.
    if (PrintingMark::isPrinting(window)) {
        dialogs.showError(&window, QStringLiteral("Das Drucken ist im Gang"));
        return PrintOutcome::Busy;
    }
    // The server comes first: when it does not answer, the printers are not listed at all.
    if (!vulo::platform::printServerAnswers(PrintServerPatience) ||
        QPrinterInfo::availablePrinterNames().isEmpty()) {
        dialogs.showError(&window, QStringLiteral("Zur Zeit ist kein Standard-Drucker gewählt"));
        return PrintOutcome::NoPrinter;
    }
    // Every return below clears the mark, but only after the error box has closed, so a second
    // print action is still refused while that box is open.
    const PrintingMark printing(window);
    QPrinter printer(QPrinter::HighResolution);
    // Stays so when the dialog is dismissed, which ends the action without an error box.
    PrintOutcome outcome = PrintOutcome::Cancelled;
    if (dialogs.choosePrinter(&window, printer)) {
        outcome = printer.isValid() ? printLines(printer, font, lines) : PrintOutcome::InvalidPrinter;
    }
    if (outcome == PrintOutcome::Printed && printServerRefusedTheJob(printer)) {
        outcome = PrintOutcome::Refused;
    }
    if (outcome == PrintOutcome::InvalidPrinter || outcome == PrintOutcome::NotStarted ||
        outcome == PrintOutcome::Refused) {
        dialogs.showError(&window, QStringLiteral("Ausgewählter Drucker ist ungültig"));
    }
    return outcome;
}

PrintOutcome printTable(QWidget& window, UserDialogs& dialogs, const OutputPane& pane) {
    // The lines are collected before the dialog opens, so a pane that changes meanwhile does not
    // alter the job.
    return printWithDialog(window, dialogs, pane.font(), paneDisplayLines(pane));
}

} // namespace vulo::ui
