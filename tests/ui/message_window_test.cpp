// A whole message from the window: the dialogs driven by keys, read as the real vulo-table --encode and
// --decode print the same message, heard summary first, saved and printed, refused where the pane holds
// no table as given or the text is no message.
#include "generator/clock_source.h"
#include "generator/code_table.h"
#include "generator/step_random.h"
#include "generator/table_text.h"
#include "keyfile/key_file_layout.h"
#include "tests/support/worked_examples.h"
#include "tests/ui/fake_dialogs.h"
#include "tests/ui/fake_timing.h"
#include "tests/ui/hearing.h"
#include "tests/ui/noon_key_file.h"
#include "ui/message/message_dialog.h"
#include "ui/pane/output_pane.h"
#include "ui/printing/table_printing.h"
#include "ui/window/unit1.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>

using namespace vulo::ui;

namespace {

void writeFile(const QString& path, const std::string& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes.data(), qint64(bytes.size())), qint64(bytes.size()));
}

QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// What the real vulo-table prints for `vulo-table --encode KEY` or `--decode KEY` with `typed` on standard
// input: its lines, then its warnings without the program's name.
QStringList vuloTable(const QString& option, const QString& key, const QString& typed) {
    QProcess process;
    process.start(QStringLiteral(VULO_TABLE), {option, key});
    process.write(typed.toUtf8());
    process.closeWriteChannel();
    if (!process.waitForFinished(60000) || process.exitCode() > 1) {
        return {QStringLiteral("<vulo-table failed: ") + QString::fromUtf8(process.readAllStandardError()) +
                '>'};
    }
    QStringList lines = QString::fromUtf8(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    for (QString warning :
         QString::fromUtf8(process.readAllStandardError()).split('\n', Qt::SkipEmptyParts)) {
        lines << warning.remove(0, int(qstrlen("vulo-table: ")));
    }
    return lines;
}

// The window with the key file opened, shown and active, its pane focused.
struct OpenedTable {
    QTemporaryDir dir;
    QString key = dir.filePath(QStringLiteral("k.VUL"));
    DialogScript script;
    WaitMovedClock clock;
    TForm1 form{std::make_unique<FakeDialogs>(script), clock.timing()};

    OpenedTable() {
        writeFile(key, noonKeyFileBytes());
        form.show();
        QApplication::setActiveWindow(&form);
        form.openKeyFile(key);
        form.RE_Ausgabe->setFocus();
        script.shown.clear();
    }

    // The dialog of `way`, opened by its key from the pane.
    MessageDialog* openByKey(MessageWay way) {
        const Qt::KeyboardModifiers shift = way == MessageWay::Decode ? Qt::ShiftModifier : Qt::NoModifier;
        // The window's keys work where the window is active, as it is again once a dialog is closed.
        if (!QTest::qWaitForWindowActive(&form)) {
            return nullptr;
        }
        QTest::keyClick(form.RE_Ausgabe, Qt::Key_N, Qt::ControlModifier | shift);
        const QString name = way == MessageWay::Encode ? "encodeMessage" : "decodeMessage";
        auto* dialog = form.findChild<MessageDialog*>(name);
        // Shown, it takes the focus to its field, once the system has made it the active window.
        if (dialog == nullptr ||
            !QTest::qWaitFor([dialog] { return QApplication::focusWidget() == dialog->input; })) {
            return nullptr;
        }
        return dialog;
    }
};

// Pasted into the field by Ctrl+V, then translated by Ctrl+Return, as the user does it.
void pasteAndTranslate(MessageDialog& dialog, const QString& typed) {
    QGuiApplication::clipboard()->setText(typed);
    QTest::keyClick(dialog.input, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(dialog.input, Qt::Key_Return, Qt::ControlModifier);
}

// The lines of the result after the summary and its empty line: the items and the warnings, without the
// empty lines between the blocks, and for encoding without the rows of groups.
QStringList itemsAndWarnings(const MessageDialog& dialog) {
    QStringList lines = dialog.result->toPlainText().split('\n');
    lines.removeFirst();
    lines.removeAll(QString());
    if (dialog.way() == MessageWay::Encode) {
        while (!lines.isEmpty() && !lines.front().contains(QLatin1Char('.'))) {
            lines.removeFirst();
        }
    }
    return lines;
}

const QString Encoded =
    QStringLiteral("5 Gruppen, 2 stehen mehrfach, 2 Angaben unbekannt\n"
                   "\n"
                   "aabkj bavff bmjiw bbkcy ?????\n"
                   "????? bavff\n"
                   "\n"
                   "1. Seite 1, Zeile 1, Spalte 1: aabkj\n"
                   "2. Seite 8, Zeile 21, Spalte 1: bavff*, auch Seite 10, Zeile 1, Spalte 9\n"
                   "3. Seite 3, Zeile 12, Spalte 4: bmjiw\n"
                   "4. Seite 5, Zeile 1, Spalte 4: bbkcy*, auch Seite 6, Zeile 45, Spalte 3\n"
                   "5. „3,51,4“: unbekannt\n"
                   "6. „3,x,4“: unbekannt\n"
                   "7. Seite 10, Zeile 1, Spalte 9: bavff*, auch Seite 8, Zeile 21, Spalte 1\n"
                   "\n"
                   "Gruppe 2 (bavff) steht auch an Seite 10, Zeile 1, Spalte 9: der Empfänger kann sie nicht "
                   "eindeutig entschlüsseln\n"
                   "Gruppe 4 (bbkcy) steht auch an Seite 6, Zeile 45, Spalte 3: der Empfänger kann sie nicht "
                   "eindeutig entschlüsseln\n"
                   "Angabe 5: Zeile 51 gibt es nicht; Zeile 1 bis 50\n"
                   "Angabe 6: „3,x,4“ ist keine Stelle aus Seite, Zeile und Spalte wie 3,12,4");

const QString Decoded = QStringLiteral(
    "6 Gruppen, 2 stehen mehrfach, 3 unbekannt\n"
    "\n"
    "1. aabkj: Seite 1, Zeile 1, Spalte 1\n"
    "2. bavff*: Seite 8, Zeile 21, Spalte 1; Seite 10, Zeile 1, Spalte 9\n"
    "3. bbkcy*: Seite 5, Zeile 1, Spalte 4; Seite 6, Zeile 45, Spalte 3\n"
    "4. „hghf“: unbekannt\n"
    "5. zzzzz: unbekannt\n"
    "6. „rl1zb“: unbekannt\n"
    "\n"
    "Gruppe 2 (bavff) steht mehrfach in der Tabelle, an Seite 8, Zeile 21, Spalte 1; Seite 10, "
    "Zeile 1, Spalte 9: welche Stelle gemeint ist, sagt nur der Zusammenhang\n"
    "Gruppe 3 (bbkcy) steht mehrfach in der Tabelle, an Seite 5, Zeile 1, Spalte 4; Seite 6, "
    "Zeile 45, Spalte 3: welche Stelle gemeint ist, sagt nur der Zusammenhang\n"
    "Gruppe 4: „hghf“ hat 4 statt 5 Buchstaben\n"
    "Gruppe 5 (zzzzz) steht nicht in der Tabelle\n"
    "Gruppe 6: „rl1zb“ ist keine Gruppe aus Buchstaben a bis z");

} // namespace

class MessageWindowTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void aPastedMessageReadsAsVuloTablePrintsIt_data();
    void aPastedMessageReadsAsVuloTablePrintsIt();
    void theSummaryIsHeardFirstThenTheResultLineByLine_data();
    void theSummaryIsHeardFirstThenTheResultLineByLine();
    void withoutATableAsGivenTheEntriesAreOffAndSayWhy_data();
    void withoutATableAsGivenTheEntriesAreOffAndSayWhy();
    void theirKeysTakeNoKeyOfThePaneOrTheWindow();
    void whatIsNoMessageIsRefusedInGerman_data();
    void whatIsNoMessageIsRefusedInGerman();
    void theLongestMessageIsAnswered();
    void theResultIsSavedAsShownAndNeverOntoTheKeyFile_data();
    void theResultIsSavedAsShownAndNeverOntoTheKeyFile();
    void theResultIsPrintedOnTheTablesPrinterPath();
    void aGroupOfTheResultIsSpelledOnRequest_data();
    void aGroupOfTheResultIsSpelledOnRequest();
};

void MessageWindowTest::initTestCase() {
    // No print server may answer here, whatever the machine runs: the printer list must be empty.
    qputenv("CUPS_SERVER", "/nonexistent/cups.sock");
}

// Places typed in any of their forms, groups in any case and split anywhere: the dialog shows the summary,
// the groups in rows of five to send or the places numbered, copies them, and its item and warning lines
// are the very lines vulo-table prints for the same message.
void MessageWindowTest::aPastedMessageReadsAsVuloTablePrintsIt_data() {
    QTest::addColumn<MessageWay>("way");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QString>("copied"); // what "Kopieren" puts on the clipboard

    QTest::newRow("places in every form, twice-standing groups, a place outside, a slip")
        << MessageWay::Encode << "1,1,1; 8/21/1\n3 12 4 5,1,4 3,51,4 3,x,4 10,1,9"
        << "5 Gruppen, 2 stehen mehrfach, 2 Angaben unbekannt"
        << "aabkj bavff bmjiw bbkcy ?????\n????? bavff";
    QTest::newRow("six places make a second row")
        << MessageWay::Encode << "1,1,1 3/12/4 1,1,1\n3, 12, 4;1 1 1;3 / 12 / 4"
        << "6 Gruppen, alle eindeutig"
        << "aabkj bmjiw aabkj bmjiw aabkj\nbmjiw";
    QTest::newRow("one place whose group stands twice") << MessageWay::Encode << "8,21,1"
                                                        << "1 Gruppe, eine steht mehrfach"
                                                        << "bavff";
    QTest::newRow("only places the table lacks") << MessageWay::Encode << "11,1,1 0/1/1"
                                                 << "Keine Gruppe, 2 Angaben unbekannt"
                                                 << "????? ?????";
    QTest::newRow("groups in either case, split, too short, unknown and no letters")
        << MessageWay::Decode << "AABKJ bavff\nbbk cy hghf zzzzz rl1zb"
        << "6 Gruppen, 2 stehen mehrfach, 3 unbekannt"
        << "1. aabkj: Seite 1, Zeile 1, Spalte 1\n"
           "2. bavff*: Seite 8, Zeile 21, Spalte 1; Seite 10, Zeile 1, Spalte 9\n"
           "3. bbkcy*: Seite 5, Zeile 1, Spalte 4; Seite 6, Zeile 45, Spalte 3\n"
           "4. „hghf“: unbekannt\n"
           "5. zzzzz: unbekannt\n"
           "6. „rl1zb“: unbekannt";
    QTest::newRow("one group written together with nothing else") << MessageWay::Decode << "  aab\n  kj  "
                                                                  << "1 Gruppe, eindeutig"
                                                                  << "1. aabkj: Seite 1, Zeile 1, Spalte 1";
    QTest::newRow("groups written together, none in the table") << MessageWay::Decode << "zzzzzqqqqq"
                                                                << "2 Gruppen, alle unbekannt"
                                                                << "1. zzzzz: unbekannt\n2. qqqqq: unbekannt";
    QTest::newRow("nothing but spaces") << MessageWay::Decode << " \n\t "
                                        << "Keine Gruppe"
                                        << "";
}

void MessageWindowTest::aPastedMessageReadsAsVuloTablePrintsIt() {
    QFETCH(MessageWay, way);
    QFETCH(QString, typed);
    QFETCH(QString, summary);
    QFETCH(QString, copied);
    OpenedTable table;
    MessageDialog* dialog = table.openByKey(way);
    QVERIFY2(dialog != nullptr, "the key did not open the dialog with the focus in its field");
    pasteAndTranslate(*dialog, typed);

    QCOMPARE(dialog->summary->text(), summary);
    const QStringList shown = dialog->result->toPlainText().split('\n');
    QCOMPARE(shown.front(), summary);
    const QString option = way == MessageWay::Encode ? "--encode" : "--decode";
    QCOMPARE(itemsAndWarnings(*dialog), vuloTable(option, table.key, typed));

    QGuiApplication::clipboard()->clear();
    QTest::keyClick(dialog, Qt::Key_K, Qt::AltModifier);
    // A button pressed by its letter shows itself pressed for a moment before it acts.
    QTRY_COMPARE(QGuiApplication::clipboard()->text(), copied);
    QCOMPARE(table.script.shown, QStringList());
}

// The summary is heard first, then the focus goes to the result, its caret at the start of the result
// proper, where the user reads it line by line; the summary and result stand as written down here.
void MessageWindowTest::theSummaryIsHeardFirstThenTheResultLineByLine_data() {
    QTest::addColumn<MessageWay>("way");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("firstLine"); // where the caret waits

    QTest::newRow("encoding") << MessageWay::Encode << "1,1,1; 8/21/1\n3 12 4 5,1,4 3,51,4 3,x,4 10,1,9"
                              << Encoded << "aabkj bavff bmjiw bbkcy ?????";
    QTest::newRow("decoding") << MessageWay::Decode << "AABKJ bavff\nbbk cy hghf zzzzz rl1zb" << Decoded
                              << "1. aabkj: Seite 1, Zeile 1, Spalte 1";
}

void MessageWindowTest::theSummaryIsHeardFirstThenTheResultLineByLine() {
    QFETCH(MessageWay, way);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, firstLine);
    OpenedTable table;
    MessageDialog* dialog = table.openByKey(way);
    QVERIFY(dialog != nullptr);
    QGuiApplication::clipboard()->setText(typed);
    QTest::keyClick(dialog->input, Qt::Key_V, Qt::ControlModifier);
    hearing::HeardEvents heard(*dialog);
    QTest::keyClick(dialog->input, Qt::Key_Return, Qt::ControlModifier);

    const QString summary = shown.section('\n', 0, 0);
    QCOMPARE(heard.first(), "said " + summary);
    QCOMPARE(heard.heard().mid(0, 2), (QStringList{"said " + summary, "focus messageResult"}));
    QCOMPARE(hearing::lastSaid(*dialog), summary);
    QCOMPARE(dialog->result->toPlainText(), shown);
    QCOMPARE(dialog->result->textCursor().block().text(), firstLine);
    QCOMPARE(dialog->result->textCursor().positionInBlock(), 0);
    // Line by line, as a screen reader follows the caret.
    QTest::keyClick(dialog->result, Qt::Key_Down);
    const QStringList lines = shown.split('\n');
    QCOMPARE(dialog->result->textCursor().block().text(), lines.at(lines.indexOf(firstLine) + 1));
    // Read-only: a key typed there changes nothing.
    QTest::keyClick(dialog->result, Qt::Key_X);
    QCOMPARE(dialog->result->toPlainText(), shown);
}

// Like the index, a message is translated only with a table made or received and not changed since: the
// entries are off, say why as their hint and to a screen reader, and reached all the same, say why and
// open nothing. Once the dialog is open and the pane changes under it, translating says why instead.
void MessageWindowTest::withoutATableAsGivenTheEntriesAreOffAndSayWhy_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("why");

    const QString changed =
        QStringLiteral("Keine Nachricht, denn die Tabelle in der Ausgabe wurde geändert.");
    QTest::newRow("a letter typed over a group") << "typed" << changed;
    QTest::newRow("a table pasted into an empty pane")
        << "pasted"
        << "Keine Nachricht, denn die Ausgabe enthält keine erzeugte oder geöffnete Tabelle.";
    QTest::newRow("an empty pane") << "emptied"
                                   << "Keine Nachricht, denn die Ausgabe enthält keine Tabelle.";
    QTest::newRow("a typed letter taken back") << "undone" << QString();
}

void MessageWindowTest::withoutATableAsGivenTheEntriesAreOffAndSayWhy() {
    QFETCH(QString, change);
    QFETCH(QString, why);
    OpenedTable table;
    OutputPane& pane = *table.form.RE_Ausgabe;
    const QString text = pane.toPlainText();
    // Opened first: the change comes while it stands.
    MessageDialog* opened = table.openByKey(MessageWay::Decode);
    QVERIFY(opened != nullptr);
    opened->reject();
    pane.setFocus();
    pane.setTextCursor(QTextCursor(pane.document()->findBlockByNumber(2)));
    if (change == "typed" || change == "undone") {
        QTest::keyClick(&pane, Qt::Key_X);
        if (change == "undone") {
            QTest::keyClick(&pane, Qt::Key_Z, Qt::ControlModifier);
        }
    } else if (change == "pasted") {
        table.form.clearAction->trigger();
        pane.setPlainText(text);
    } else {
        table.form.clearAction->trigger();
    }
    for (QAction* action : {table.form.encodeMessageAction, table.form.decodeMessageAction}) {
        QCOMPARE(action->isEnabled(), why.isEmpty());
        if (!why.isEmpty()) {
            QCOMPARE(action->toolTip(), why);
            QCOMPARE(action->statusTip(), why);
            QCOMPARE(QAccessible::queryAccessibleInterface(action)->text(QAccessible::Description), why);
        }
    }
    if (why.isEmpty()) {
        return;
    }
    // The dialog left open over a pane that changed: translating says why and shows no result.
    opened->show();
    pasteAndTranslate(*opened, QStringLiteral("aabkj"));
    QCOMPARE(opened->summary->text(), why);
    QCOMPARE(hearing::lastSaid(*opened), why);
    QCOMPARE(opened->result->toPlainText(), QString());
    QVERIFY(!opened->copyButton->isEnabled());
    opened->reject();
    // Reached another way, the entries say why and open nothing.
    for (QAction* action : {table.form.encodeMessageAction, table.form.decodeMessageAction}) {
        action->setEnabled(true);
        action->trigger();
    }
    QCOMPARE(table.script.shown, (QStringList{"Fehler: " + why, "Fehler: " + why}));
    for (auto* dialog : table.form.findChildren<MessageDialog*>()) {
        QVERIFY2(!dialog->isVisible(), qPrintable(dialog->objectName()));
    }
}

// Ctrl+N and Ctrl+Shift+N are no other command's key, and the pane, where the focus is, lets them through
// (its editing takes neither); the keys the window had before still do what they did.
void MessageWindowTest::theirKeysTakeNoKeyOfThePaneOrTheWindow() {
    OpenedTable table;
    QList<QKeySequence> others;
    for (QAction* action : table.form.actions()) {
        if (action != table.form.encodeMessageAction && action != table.form.decodeMessageAction) {
            others << action->shortcuts();
        }
    }
    for (const QKeySequence& ours :
         {table.form.encodeMessageAction->shortcut(), table.form.decodeMessageAction->shortcut()}) {
        QVERIFY2(!others.contains(ours), qPrintable(ours.toString()));
    }
    QCOMPARE(table.form.encodeMessageAction->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_N));
    QCOMPARE(table.form.decodeMessageAction->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N));
    QCOMPARE(table.form.goToPlaceAction->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_G));
    QCOMPARE(table.form.findGroupAction->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F));
    QCOMPARE(table.form.openKeyFileAction->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
    // Each opens its own dialog from the pane, the other one staying shut.
    MessageDialog* encode = table.openByKey(MessageWay::Encode);
    QVERIFY(encode != nullptr);
    QCOMPARE(encode->windowTitle(), QStringLiteral("Nachricht verschlüsseln"));
    QVERIFY(table.form.findChild<MessageDialog*>("decodeMessage") == nullptr);
    encode->reject();
    // The offscreen platform has no window manager to give the window back its activation.
    QApplication::setActiveWindow(&table.form);
    table.form.RE_Ausgabe->setFocus();
    MessageDialog* decode = table.openByKey(MessageWay::Decode);
    QVERIFY(decode != nullptr);
    QCOMPARE(decode->windowTitle(), QStringLiteral("Nachricht entschlüsseln"));
    QVERIFY(!encode->isVisible());
}

// More than the field takes, or a NUL byte, is refused as it is pasted, in German and at once, and the
// field keeps what it held; text put there another way is refused when it is read, with the same words.
void MessageWindowTest::whatIsNoMessageIsRefusedInGerman_data() {
    QTest::addColumn<MessageWay>("way");
    QTest::addColumn<QString>("before"); // typed into the field first
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("refusal");

    const QString tooLong =
        QStringLiteral("Abgelehnt: mehr als 65536 Bytes (64 KiB); so lang ist keine Nachricht.");
    QTest::newRow("a megabyte of letters")
        << MessageWay::Decode << QString() << QString(1024 * 1024, QLatin1Char('a')) << tooLong;
    QTest::newRow("100,000 places") << MessageWay::Encode << QString()
                                    << QStringLiteral("3,12,4 ").repeated(100000) << tooLong;
    QTest::newRow("one byte too many after what was typed")
        << MessageWay::Decode << "aabkj " << QString(64 * 1024 - 5, QLatin1Char('a')) << tooLong;
    QTest::newRow("bytes counted, not characters")
        << MessageWay::Decode << QString() << QString(64 * 1024 / 2 + 1, QChar(u'ä')) << tooLong;
    QTest::newRow("places with a NUL byte")
        << MessageWay::Encode << "1,1,1 " << QStringLiteral("3,12,4") + QChar(u'\0') + "1,1,1"
        << "Einfügen abgelehnt: ein NUL-Byte als 13. Byte; eine Nachricht ist Text ohne NUL-Bytes.";
    QTest::newRow("groups with a NUL byte after a letter outside ASCII")
        << MessageWay::Decode << QString() << QStringLiteral("ä") + QChar(u'\0')
        << "Einfügen abgelehnt: ein NUL-Byte als 3. Byte; eine Nachricht ist Text ohne NUL-Bytes.";
}

void MessageWindowTest::whatIsNoMessageIsRefusedInGerman() {
    QFETCH(MessageWay, way);
    QFETCH(QString, before);
    QFETCH(QString, pasted);
    QFETCH(QString, refusal);
    OpenedTable table;
    MessageDialog* dialog = table.openByKey(way);
    QVERIFY(dialog != nullptr);
    QTest::keyClicks(dialog->input, before);
    auto* clip = new QMimeData;
    clip->setText(pasted);
    QGuiApplication::clipboard()->setMimeData(clip);
    QTest::keyClick(dialog->input, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(hearing::lastSaid(*dialog), refusal);
    QCOMPARE(dialog->summary->text(), refusal);
    QCOMPARE(dialog->input->toPlainText(), before);

    // Put there behind the field's back (a screen reader may set a field's text), it is refused as it is
    // read. Only what is short enough to lay out at once is put there: the rest is what the field refuses.
    if (pasted.size() < 100) {
        dialog->input->setPlainText(before + pasted);
        QTest::keyClick(dialog->input, Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(dialog->summary->text(), "Die Nachricht wurde nicht gelesen: " + refusal.section(": ", 1));
        QCOMPARE(dialog->result->toPlainText(), QString());
        QVERIFY(!dialog->saveButton->isEnabled());
    }
}

// The longest message the field takes, 64 KiB of letters with no space, is answered in full and as
// vulo-table answers it: every group numbered, and the single letter left over as a group of its own.
void MessageWindowTest::theLongestMessageIsAnswered() {
    OpenedTable table;
    MessageDialog* dialog = table.openByKey(MessageWay::Decode);
    QVERIFY(dialog != nullptr);
    const QString typed(64 * 1024, QLatin1Char('z'));
    pasteAndTranslate(*dialog, typed);
    QCOMPARE(dialog->summary->text(), QStringLiteral("13108 Gruppen, alle unbekannt"));
    const QTextDocument& shown = *dialog->result->document();
    QCOMPARE(shown.findBlockByNumber(2).text(), QStringLiteral("1. zzzzz: unbekannt"));
    QCOMPARE(shown.findBlockByNumber(2 + 13107).text(), QStringLiteral("13108. „z“: unbekannt"));
    QCOMPARE(shown.lastBlock().text(), QStringLiteral("Gruppe 13108: „z“ hat 1 statt 5 Buchstaben"));
    QCOMPARE(itemsAndWarnings(*dialog), vuloTable("--decode", table.key, typed));
}

// "Speichern…" writes the result as shown, in UTF-8 with a line end after each line, through the key
// files' writer, and names the table's check code; never onto the key file the table came from.
void MessageWindowTest::theResultIsSavedAsShownAndNeverOntoTheKeyFile_data() {
    QTest::addColumn<MessageWay>("way");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("proposedEnding");

    QTest::newRow("groups") << MessageWay::Encode << "1,1,1; 8/21/1\n3 12 4 5,1,4 3,51,4 3,x,4 10,1,9"
                            << Encoded << "-Gruppen.txt";
    QTest::newRow("places") << MessageWay::Decode << "AABKJ bavff\nbbk cy hghf zzzzz rl1zb" << Decoded
                            << "-Stellen.txt";
}

void MessageWindowTest::theResultIsSavedAsShownAndNeverOntoTheKeyFile() {
    QFETCH(MessageWay, way);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, proposedEnding);
    OpenedTable table;
    MessageDialog* dialog = table.openByKey(way);
    QVERIFY(dialog != nullptr);
    pasteAndTranslate(*dialog, typed);

    const QString saved = table.dir.filePath("nachricht.txt");
    table.script.saveFileName = saved;
    QTest::keyClick(dialog, Qt::Key_S, Qt::AltModifier);
    QTRY_COMPARE(table.script.saveDialogs, 1);
    QCOMPARE(table.script.proposedName, QDate::currentDate().toString("ddMMyyyy") + proposedEnding);
    QCOMPARE(table.script.filter, QStringLiteral("Textdateien (*.txt)"));
    QCOMPARE(table.script.shown,
             QStringList{QStringLiteral("Information: Nachricht wurde gespeichert!\nPrüfcode: tjayx zlhio")});
    QCOMPARE(QString::fromUtf8(contentOf(saved)), shown + '\n');

    table.script.shown.clear();
    table.script.overwriteAnswer = true;
    table.script.saveFileName = table.key;
    QTest::keyClick(dialog, Qt::Key_S, Qt::AltModifier);
    QTRY_COMPARE(table.script.saveDialogs, 2);
    QCOMPARE(
        table.script.shown,
        QStringList{QStringLiteral("Fehler: Nachricht wurde nicht gespeichert!\n„k.VUL“ ist die "
                                   "Schlüsseldatei der Tabelle; die Nachricht braucht eine eigene Datei.")});
    QCOMPARE(contentOf(table.key).toStdString(), noonKeyFileBytes());
}

// "Drucken…" goes the table's printer path: with no print server there, it says so in the table's words
// and prints nothing; while that path prints for the dialog, a second print is refused as busy.
void MessageWindowTest::theResultIsPrintedOnTheTablesPrinterPath() {
    OpenedTable table;
    MessageDialog* dialog = table.openByKey(MessageWay::Encode);
    QVERIFY(dialog != nullptr);
    pasteAndTranslate(*dialog, QStringLiteral("1,1,1 8,21,1"));
    table.script.printerAccepted = true;
    table.script.pdfOutput = table.dir.filePath("nachricht.pdf");
    QTest::keyClick(dialog, Qt::Key_D, Qt::AltModifier);
    QTRY_COMPARE(table.script.shown,
                 QStringList{QStringLiteral("Fehler: Zur Zeit ist kein Standard-Drucker gewählt")});
    QVERIFY(!QFile::exists(table.script.pdfOutput));
    table.script.shown.clear();
    {
        const PrintingMark printing(*dialog);
        QTest::keyClick(dialog, Qt::Key_D, Qt::AltModifier);
        QTRY_COMPARE(table.script.shown, QStringList{QStringLiteral("Fehler: Das Drucken ist im Gang")});
    }
}

// "Buchstabieren" (Alt+B) says the group at the result's caret with the names of the spelling alphabet:
// the one under the caret, else the first on its line; a line without one says so.
void MessageWindowTest::aGroupOfTheResultIsSpelledOnRequest_data() {
    QTest::addColumn<MessageWay>("way");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("line");   // of the result, counted from 0
    QTest::addColumn<int>("column"); // where the caret stands in it
    QTest::addColumn<QString>("said");

    QTest::newRow("a row of groups, the caret on the third")
        << MessageWay::Encode << "1,1,1; 8/21/1\n3 12 4" << 2 << 13
        << "Gruppe b m j i w — Berta Martha Julius Ida Wilhelm";
    QTest::newRow("a numbered place, the caret at its start")
        << MessageWay::Encode << "1,1,1" << 4 << 0 << "Gruppe a a b k j — Anton Anton Berta Kaufmann Julius";
    QTest::newRow("a decoded group marked as standing twice")
        << MessageWay::Decode << "bavff" << 2 << 0
        << "Gruppe b a v f f — Berta Anton Viktor Friedrich Friedrich";
    QTest::newRow("a group too short")
        << MessageWay::Decode << "hghf" << 2 << 0 << "Keine Gruppe in dieser Zeile";
}

void MessageWindowTest::aGroupOfTheResultIsSpelledOnRequest() {
    QFETCH(MessageWay, way);
    QFETCH(QString, typed);
    QFETCH(int, line);
    QFETCH(int, column);
    QFETCH(QString, said);
    OpenedTable table;
    MessageDialog* dialog = table.openByKey(way);
    QVERIFY(dialog != nullptr);
    QGuiApplication::clipboard()->setText(typed);
    QTest::keyClick(dialog->input, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(dialog->input, Qt::Key_Return, Qt::ControlModifier);
    QTextCursor caret(dialog->result->document()->findBlockByNumber(line));
    caret.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, column);
    dialog->result->setTextCursor(caret);
    QTest::keyClick(dialog, Qt::Key_B, Qt::AltModifier);
    // A button pressed by its letter shows itself pressed for a moment before it acts.
    QTRY_COMPARE(hearing::lastSaid(*dialog), said);
}

QTEST_MAIN(MessageWindowTest)
#include "message_window_test.moc"
