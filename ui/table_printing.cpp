// The print action and the pane's display lines.
#include "ui/table_printing.h"

#include "ui/line_printer.h"
#include "ui/output_pane.h"
#include "ui/user_dialogs.h"

#include <QAbstractTextDocumentLayout>
#include <QPlainTextDocumentLayout>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextBlock>
#include <QTextLayout>
#include <QVariant>
#include <QWidget>

#include <cups/cups.h>

namespace {

// Dynamic property of a window that is printing.
constexpr char PrintingProperty[] = "vuloPrinting";

} // namespace

PrintingMark::PrintingMark(QWidget& window)
    : m_window(window) {
    m_window.setProperty(PrintingProperty, true);
}

PrintingMark::~PrintingMark() {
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

namespace {

// Seconds to wait for the print server to accept a connection, and again for its answer.
constexpr int PrintServerPatience = 2;

// Asks the print server for its default printer on a connection of our own with a bounded wait. The
// library's own connection, which Qt uses, waits a minute or more for each request to a server that
// accepts and then stays silent, and all of it on the window's thread.
bool printServerAnswers() {
    http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                                PrintServerPatience * 1000, nullptr);
    if (http == nullptr) {
        return false;
    }
    // Without a callback the request is given up when the time is over.
    httpSetTimeout(http, PrintServerPatience, nullptr, nullptr);
    ipp_t* response = cupsDoRequest(http, ippNewRequest(IPP_OP_CUPS_GET_DEFAULT), "/");
    const bool answered = response != nullptr;
    ippDelete(response);
    httpClose(http);
    return answered;
}

// Qt hands a finished job to the print server and ignores the answer; the library keeps it for this
// thread. Only meaningful right after a job went to a print queue rather than to a file.
bool printServerRefusedTheJob(const QPrinter& printer) {
    const bool toQueue =
        printer.outputFormat() == QPrinter::NativeFormat && printer.outputFileName().isEmpty();
    return toQueue && cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE;
}

} // namespace

PrintOutcome printTable(QWidget& window, UserDialogs& dialogs, const OutputPane& pane) {
    if (PrintingMark::isPrinting(window)) {
        dialogs.showError(&window, QStringLiteral("Das Drucken ist im Gang"));
        return PrintOutcome::Busy;
    }
    if (!printServerAnswers() || QPrinterInfo::availablePrinterNames().isEmpty()) {
        dialogs.showError(&window, QStringLiteral("Zur Zeit ist kein Standard-Drucker gewählt"));
        return PrintOutcome::NoPrinter;
    }
    const PrintingMark printing(window);
    QPrinter printer(QPrinter::HighResolution);
    PrintOutcome outcome = PrintOutcome::Cancelled;
    if (dialogs.choosePrinter(&window, printer)) {
        outcome = printer.isValid() ? printLines(printer, pane.font(), paneDisplayLines(pane))
                                    : PrintOutcome::InvalidPrinter;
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
