// The line printer on Qt's PDF output, read back with pdftotext, and the print action's error paths.
#include "generator/clock_source.h"
#include "generator/step_random.h"
#include "tests/support/pdf_lines.h"
#include "tests/support/worked_examples.h"
#include "tests/ui/fake_dialogs.h"
#include "tests/ui/fake_timing.h"
#include "ui/pane/output_pane.h"
#include "ui/printing/line_printer.h"
#include "ui/printing/table_printing.h"
#include "ui/window/unit1.h"

#include <QPdfWriter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace vulo::ui;

namespace {

// Prints the lines on A4 in 10 point Courier and returns the text read back from the PDF. An empty
// string means that begin() or end() failed. The sheet count is stored only if the caller passes a
// pointer, and is taken before end().
QString printToPdf(const QString& path, const QStringList& lines, int* sheets = nullptr) {
    QPdfWriter writer(path);
    writer.setResolution(600);
    writer.setPageSize(QPageSize(QPageSize::A4));
    LinePrinter printer(writer, QFont(QStringLiteral("Courier"), 10));
    if (!printer.begin()) {
        return {};
    }
    for (const QString& line : lines) {
        printer.printLine(line);
    }
    if (sheets != nullptr) {
        *sheets = printer.sheetsStarted();
    }
    // end() is evaluated first, so the document is finished before pdfText opens it.
    return printer.end() ? pdfText(path) : QString();
}

} // namespace

class PrintTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void oneTablePrintsEveryLineInOrder();
    void lineDeviceRules_data();
    void lineDeviceRules();
    void overlongLineContinuesOnTheNextLine();
    void tabsAdvanceToStopsEveryEightCharacters();
    void noPrinterShowsTheErrorAndPrintsNothing();
    void busyOnlyWhileThatWindowPrints();

private:
    WaitMovedClock m_clock{0};
};

// Qt Test runs this slot once before the test functions, so the variable is set before any of them
// touches a printer.
void PrintTest::initTestCase() {
    // No print server may answer here, whatever the machine runs: the printer list must be empty.
    qputenv("CUPS_SERVER", "/nonexistent/cups.sock");
}

void PrintTest::oneTablePrintsEveryLineInOrder() {
    TForm1 form({}, m_clock.timing());
    chooseClock(form);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.Bt_CheckClick();
    form.Bt_computeClick();
    // The pane is read only after generation has ended; earlier it could hold a partial table.
    QVERIFY(waitForGenerateEnd(form));
    const QStringList lines = paneDisplayLines(*form.RE_Ausgabe);
    // Ten pages of 52 lines each (an empty line, a header and 50 rows) make 520, and the empty
    // line after the table makes 521. Index 2 is therefore the first row and index 520 the closing
    // empty line.
    QCOMPARE(lines.size(), 521);
    QCOMPARE(lines.at(2), QString::fromLatin1(vulo::worked::TickFromMidnightFirstRow));
    QCOMPARE(lines.at(520), QString());

    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("table.pdf"));
    // printLines is called directly with a printer that writes a PDF, so this test needs neither a
    // dialog nor an installed printer.
    QCOMPARE(printLines(printer, form.RE_Ausgabe->font(), lines), PrintOutcome::Printed);

    const QList<QStringList> pages = pdfPages(pdfText(dir.filePath("table.pdf")));
    QStringList printed;
    for (const QStringList& page : pages) {
        QVERIFY2(!page.isEmpty(), "no blank sheet");
        printed += page;
    }
    QStringList expected;
    for (const QString& line : lines) {
        // The text read back holds no empty lines, so they are dropped here as well. The sheets
        // were joined into one list above, so the comparison covers content and order across page
        // breaks without fixing where the breaks fall.
        if (!line.isEmpty()) {
            expected << line;
        }
    }
    QCOMPARE(printed, expected);
    // 521 lines of 10 points with a small gap cannot fit on fewer than 8 A4 sheets.
    QVERIFY2(pages.size() >= 8, qPrintable(QString::number(pages.size())));
}

void PrintTest::lineDeviceRules_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QList<QStringList>>("pages"); // non-empty lines per sheet, trimmed
    QTest::newRow("carriage return ignored") << QStringList{"ab\rcd"} << QList<QStringList>{{"abcd"}};
    // A form feed may stand inside a line: "two" opens the second sheet, and the next line,
    // "three", follows below it on that sheet.
    QTest::newRow("form feed starts a new sheet")
        << QStringList{"one\ftwo", "three"} << QList<QStringList>{{"one"}, {"two", "three"}};
    QTest::newRow("no blank sheet after a final form feed")
        << QStringList{"end\f"} << QList<QStringList>{{"end"}};
    // Empty lines still use paper: one sheet is expected, with no text on it.
    QTest::newRow("empty lines only") << QStringList{"", "", ""} << QList<QStringList>{{}};
}

void PrintTest::lineDeviceRules() {
    QFETCH(QStringList, lines);
    QFETCH(QList<QStringList>, pages);
    QTemporaryDir dir;
    const QList<QStringList> printed = pdfPages(printToPdf(dir.filePath("rules.pdf"), lines));
    QCOMPARE(printed, pages);
}

// A Courier character at 10 points is about 6 points wide, so these 153 characters need about 918
// points, while A4 is 595 wide. Joining the printed pieces without a separator must give back the
// input, which shows that nothing is lost, repeated or inserted at the break; "END" makes a lost
// tail visible.
void PrintTest::overlongLineContinuesOnTheNextLine() {
    QTemporaryDir dir;
    const QString line = QString(150, u'x') + "END";
    const QList<QStringList> printed = pdfPages(printToPdf(dir.filePath("long.pdf"), {line}));
    QCOMPARE(printed.size(), 1);
    QVERIFY2(printed.at(0).size() >= 2, qPrintable(printed.at(0).join('|')));
    QCOMPARE(printed.at(0).join(QString()), line);
}

void PrintTest::tabsAdvanceToStopsEveryEightCharacters() {
    QTemporaryDir dir;
    const QString pdf = dir.filePath("tabs.pdf");
    QVERIFY(!printToPdf(pdf, {"abcdefghi\tc", "a\tb", "\td"}).isEmpty());
    // Word positions in points, read exactly rather than from a text layout.
    const QString boxes = pdfText(pdf, {"-bbox"});
    // Left edges are keyed by the word itself, so the words in the three lines must all differ;
    // the five entries checked below prove that each was found.
    QMap<QString, double> left;
    double charWidth = 0;
    static const QRegularExpression word(
        R"re(<word xMin="([\d.]+)" yMin="[\d.]+" xMax="([\d.]+)"[^>]*>([^<]+)</word>)re");
    for (const QRegularExpressionMatch& m : word.globalMatch(boxes)) {
        left[m.captured(3)] = m.captured(1).toDouble();
        if (m.captured(3) == "abcdefghi") {
            // The nine letters of "abcdefghi" span xMin to xMax, so a ninth of that is one column.
            // Measuring it keeps the test independent of the actual font metrics.
            charWidth = (m.captured(2).toDouble() - m.captured(1).toDouble()) / 9;
        }
    }
    QVERIFY2(charWidth > 0 && left.size() == 5, qPrintable(boxes));
    const double margin = left["abcdefghi"];
    QVERIFY(qAbs(left["a"] - margin) < charWidth / 2);
    // Nine letters already pass the stop at column 8, so the tab leads to column 16. The tolerance
    // of half a character tells a stop from the columns beside it.
    QVERIFY2(qAbs(left["c"] - margin - 16 * charWidth) < charWidth / 2, "past the first stop to the second");
    QVERIFY2(qAbs(left["b"] - margin - 8 * charWidth) < charWidth / 2, "to the first stop");
    QVERIFY2(qAbs(left["d"] - margin - 8 * charWidth) < charWidth / 2, "a leading tab");
}

// The script is declared before the window and so outlives it. With the printer question accepted,
// the message comes from the missing printer and not from a cancelled dialog.
void PrintTest::noPrinterShowsTheErrorAndPrintsNothing() {
    DialogScript script;
    script.printerAccepted = true;
    TForm1 form(std::make_unique<FakeDialogs>(script), m_clock.timing());
    form.show();
    form.BT_PrintClick();
    QCOMPARE(script.shown, QStringList{"Fehler: Zur Zeit ist kein Standard-Drucker gewählt"});
    // The window is still usable.
    form.Bt_CheckClick();
    QVERIFY(form.Bt_compute->isEnabled());
}

// Both windows share one script, so the messages appear in click order. While the mark exists, the
// marked window refuses with "Das Drucken ist im Gang", but the other one reaches the missing
// printer. Leaving the inner block destroys the mark, and the first window then gets the missing
// printer message too.
void PrintTest::busyOnlyWhileThatWindowPrints() {
    DialogScript script;
    script.printerAccepted = true;
    TForm1 printing(std::make_unique<FakeDialogs>(script));
    TForm1 other(std::make_unique<FakeDialogs>(script));
    {
        const PrintingMark mark(printing);
        printing.BT_PrintClick();
        other.BT_PrintClick(); // gets as far as asking for a printer
    }
    printing.BT_PrintClick();
    const QString noPrinter = QStringLiteral("Fehler: Zur Zeit ist kein Standard-Drucker gewählt");
    QCOMPARE(script.shown, (QStringList{"Fehler: Das Drucken ist im Gang", noPrinter, noPrinter}));
}

QTEST_MAIN(PrintTest)
#include "print_test.moc"
