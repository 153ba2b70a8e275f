// The print action and the pane's display lines.
#include "table_printing.h"

#include "line_printer.h"
#include "output_pane.h"
#include "user_dialogs.h"

#include <QAbstractTextDocumentLayout>
#include <QPlainTextDocumentLayout>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScopedValueRollback>
#include <QTextBlock>
#include <QTextLayout>

QStringList paneDisplayLines(const OutputPane& pane, int minimumLines) {
    QStringList lines;
    auto* layout = qobject_cast<QPlainTextDocumentLayout*>(pane.document()->documentLayout());
    for (QTextBlock block = pane.document()->begin(); block.isValid(); block = block.next()) {
        if (layout != nullptr) {
            layout->ensureBlockLayout(block);
        }
        const QTextLayout* text = block.layout();
        if (text == nullptr || text->lineCount() == 0) {
            lines << block.text();
            continue;
        }
        for (int i = 0; i < text->lineCount(); ++i) {
            const QTextLine line = text->lineAt(i);
            lines << block.text().mid(line.textStart(), line.textLength());
        }
    }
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
    return device.end() ? PrintOutcome::Printed : PrintOutcome::NotStarted;
}

PrintOutcome printTable(QWidget& window, UserDialogs& dialogs, const OutputPane& pane) {
    // The print dialog lets events through; a second print started meanwhile must not interleave.
    static bool printing = false;
    if (printing) {
        dialogs.showError(&window, QStringLiteral("Das Drucken ist im Gang"));
        return PrintOutcome::Busy;
    }
    if (QPrinterInfo::availablePrinterNames().isEmpty()) {
        dialogs.showError(&window, QStringLiteral("Zur Zeit ist kein Standard-Drucker gewählt"));
        return PrintOutcome::NoPrinter;
    }
    const QScopedValueRollback busy(printing, true);
    QPrinter printer(QPrinter::HighResolution);
    PrintOutcome outcome = PrintOutcome::Cancelled;
    if (dialogs.choosePrinter(&window, printer)) {
        outcome = printer.isValid() ? printLines(printer, pane.font(), paneDisplayLines(pane))
                                    : PrintOutcome::InvalidPrinter;
    }
    if (outcome == PrintOutcome::InvalidPrinter || outcome == PrintOutcome::NotStarted) {
        dialogs.showError(&window, QStringLiteral("Ausgewählter Drucker ist ungültig"));
    }
    return outcome;
}
