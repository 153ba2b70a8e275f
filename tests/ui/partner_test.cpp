// The partner's side of the window: a received key file opened by every way in, read exactly as
// vulo-table --verify reads it, the question before a new table is thrown away, and groups found with
// the places the decode index gives them.
#include "generator/clock_source.h"
#include "generator/code_table.h"
#include "generator/step_random.h"
#include "generator/table_text.h"
#include "keyfile/key_file_layout.h"
#include "tests/support/worked_examples.h"
#include "tests/ui/fake_dialogs.h"
#include "tests/ui/fake_timing.h"
#include "tests/ui/hearing.h"
#include "tests/ui/pane_reading.h"
#include "ui/files/key_file_open.h"
#include "ui/pane/group_finder.h"
#include "ui/pane/output_pane.h"
#include "ui/window/unit1.h"
#include "ui/window/window_arguments.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QUrl>

#include <cstdio>
#include <sys/stat.h>

using namespace vulo::ui;

namespace {

// A table as vulo-table --clock 12:00:00.000 --tick 1 makes it, through the same generator.
const vulo::GeneratedTable& receivedTable() {
    // The table is made once, on the first call, and shared by the helpers below. The clock has a
    // fixed start and step and the start group is five zeros, so each run yields the same table.
    // That is what lets the tests spell out a check code, counts and places as literals.
    static const vulo::GeneratedTable table = [] {
        vulo::SteppingClock clock(vulo::worked::Noon, 1);
        vulo::TStepRandom random(clock);
        return vulo::GenerateTable(vulo::TCodeGroup{{0, 0, 0, 0, 0}}, random);
    }();
    return table;
}

// These are the bytes as they stand on disk. They end in one more CR LF than the pane's text does,
// which the saving check in the first test adds back by hand.
std::string keyFileBytes() {
    return vulo::keyfile::keyFileText(vulo::RenderTableText(receivedTable().table));
}

// QPlainTextEdit hands its text out with a bare LF between lines, so the CR LF of the rendered
// table is folded to LF before the two can be compared.
QString paneText() {
    QString text = QString::fromLatin1(vulo::RenderTableText(receivedTable().table));
    return text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

// Gives the groups in reading order, counted from 0, so a test can pick a group by its index and
// ask the window to find it.
vulo::keyfile::KeyFileReading reading() {
    return vulo::keyfile::readKeyFileText(keyFileBytes());
}

// The file is opened without QIODevice::Text, so CR LF goes out untouched, and it is closed when
// the function returns, before the window reads it. A failed check returns only from this helper:
// the test is marked as failed, but its caller runs on.
void writeBytes(const QString& path, const std::string& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes.data(), qint64(bytes.size())), qint64(bytes.size()));
}

// The second line of a key file changed, as a bad copy might come.
std::string damagedKeyFile() {
    std::string bytes = keyFileBytes();
    bytes.replace(bytes.find("Seite 1"), 7, "Seite 2");
    return bytes;
}

// Stands for text that must survive a refused file. Set with setPlainText, it does not count as an
// unsaved generated table, so opening a file over it brings no question.
const QString Before = QStringLiteral("what the pane held before");

// Drags `data` over `target` and drops it there, as a file manager's drag arrives: a drop goes only to the
// widget that accepted the drag's entry.
void dropOn(QWidget& target, QMimeData& data) {
    // The events are sent by hand, past the system's drag handling, which would otherwise withhold
    // the drop from a widget that refused the entry. Hence the check in between: without it the
    // drop would arrive even where a real one could not.
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &drop);
}

} // namespace

// QtTest calls each private slot as a test. A slot whose name ends in _data fills the rows for the
// slot of the same name without that ending, which then runs once per row, so the two names must
// be changed together. Each test builds its own window, and no state but the shared constant table
// and the system clipboard passes from one to the next.
class PartnerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void openedFileFillsThePaneAndNamesItsCheckCode();
    void anyNameTheSystemHoldsIsOpenedAndShownAsVuloTableShowsIt();
    void fileThatIsNoKeyFileLeavesThePaneAsItWas_data();
    void fileThatIsNoKeyFileLeavesThePaneAsItWas();
    void anUnsavedTableGoesOnlyWhenTheUserSaysSo_data();
    void anUnsavedTableGoesOnlyWhenTheUserSaysSo();
    void everyWayInOpensTheFile_data();
    void everyWayInOpensTheFile();
    void aDroppedFileIsNotTypedIntoThePane();
    void theFindFieldSaysEveryPlace_data();
    void theFindFieldSaysEveryPlace();
    void findMarksTheGroupInThePane();
    void aGroupPastedWithSpacesAroundIsFound_data();
    void aGroupPastedWithSpacesAroundIsFound();
    void theFindFieldIsReadyForTheNextGroup_data();
    void theFindFieldIsReadyForTheNextGroup();
    void escapeClosesTheFindFieldAndGivesTheFocusBack();
    void commandLine_data();
    void commandLine();
};

void PartnerTest::openedFileFillsThePaneAndNamesItsCheckCode() {
    QTemporaryDir dir;
    const QString path = dir.filePath("received key.VUL");
    writeBytes(path, keyFileBytes());
    // The window owns the FakeDialogs, but the test reads the boxes from the script, so both work
    // on this one object. It is declared before the window and so outlives it.
    DialogScript script;
    TForm1 form(std::make_unique<FakeDialogs>(script));
    form.RE_Ausgabe->setPlainText(Before);
    form.openKeyFile(path);

    // The whole list is compared, so a second box or a question would fail here too. The counts
    // fit together: 4976 different groups and 24 that stand a second time make 5000.
    QCOMPARE(script.shown,
             QStringList{QStringLiteral("Information: Schlüsseldatei wurde geöffnet!\nPrüfcode: tjayx zlhio\n"
                                        "5000 Gruppen, 4976 verschiedene.\nDatei: „received key.VUL“")});
    // The pane holds no line end after the last row. That is why the next check appends one CR LF
    // before it compares with the file.
    QCOMPARE(form.RE_Ausgabe->toPlainText(), paneText());
    // Saved again, it is the very file received.
    QCOMPARE(form.RE_Ausgabe->textWithCrLf().toStdString() + "\r\n", keyFileBytes());
    // A received table can be saved and printed like one generated here, so both buttons must be
    // usable once it is in the pane.
    QVERIFY(form.Bt_Save->isEnabled());
    QVERIFY(form.BT_Print->isEnabled());
}

// A name is bytes: one that is no UTF-8 (from another system, an old memory stick) names its file all the
// same, and the box shows those bytes as \xNN, as vulo-table does.
void PartnerTest::anyNameTheSystemHoldsIsOpenedAndShownAsVuloTableShowsIt() {
    QTemporaryDir dir;
    // The name is put together as bytes and not through a QString, which could not carry 0xFF and
    // 0xFE, bytes that never occur in UTF-8. The escape \xfe ends where it should because the next
    // letter, u, is no hex digit; a letter from a to f there would be swallowed by it.
    const QByteArray name = QFile::encodeName(dir.path()) + "/bad\xff\xfeutf8.VUL";
    {
        const std::string bytes = keyFileBytes();
        // fopen takes the bytes of the name as they are, whereas QFile would want them as a
        // QString first. The file is closed before the window opens it, so the buffered bytes are
        // on disk by then.
        FILE* out = std::fopen(name.constData(), "wb");
        QVERIFY(out != nullptr);
        QCOMPARE(std::fwrite(bytes.data(), 1, bytes.size(), out), bytes.size());
        std::fclose(out);
    }
    DialogScript script;
    TForm1 form(std::make_unique<FakeDialogs>(script));
    // The byte form of the call is the one under test; openKeyFile takes the name as a QString.
    form.openKeyFileByName(name);
    QCOMPARE(script.shown,
             QStringList{QStringLiteral("Information: Schlüsseldatei wurde geöffnet!\nPrüfcode: tjayx zlhio\n"
                                        "5000 Gruppen, 4976 verschiedene.\nDatei: „bad\\xFF\\xFEutf8.VUL“")});
    QCOMPARE(form.RE_Ausgabe->toPlainText(), paneText());
}

void PartnerTest::fileThatIsNoKeyFileLeavesThePaneAsItWas_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("cause"); // the box's second line, {} the file's quoted name
    QTest::newRow("a bad line") << "damaged"
                                << "{}: Zeile 2 der Datei: „Seite 2“ statt „Seite 1“.";
    // The file ends with a line end, so the extra x starts a line of its own, number 522. The
    // message has to name both the size limit and that line.
    QTest::newRow("one byte too long")
        << "too long"
        << "{}: länger als eine Schlüsseldatei (höchstens 30613 Bytes), Zeile 522 der "
           "Datei: „x“ steht nach dem Ende der Tabelle.";
    QTest::newRow("an empty file")
        << "empty"
        << "{}: Zeile 1 der Datei fehlt: der Text endet vor der letzten Zeile der Tabelle.";
    QTest::newRow("a FIFO without a writer") << "fifo"
                                             << "{} ist ein FIFO (benannte Pipe), keine Schlüsseldatei.";
    QTest::newRow("a folder") << "folder"
                              << "{} ist ein Ordner, keine Schlüsseldatei.";
    QTest::newRow("a missing file") << "missing"
                                    << "{} lässt sich nicht lesen: die Datei existiert nicht.";
}

void PartnerTest::fileThatIsNoKeyFileLeavesThePaneAsItWas() {
    QFETCH(QString, kind);
    QFETCH(QString, cause);
    QTemporaryDir dir;
    const QString path = dir.filePath("k.VUL");
    // The kind "missing" has no branch, so nothing is made at the path and the window meets a name
    // without a file.
    if (kind == "damaged") {
        writeBytes(path, damagedKeyFile());
    } else if (kind == "too long") {
        writeBytes(path, keyFileBytes() + "x");
    } else if (kind == "empty") {
        writeBytes(path, "");
    } else if (kind == "fifo") {
        // Opening a FIFO for reading normally waits until someone opens it for writing, and here
        // nobody does. The owner may read it, so a refusal must come from the kind of file and not
        // from its permissions.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (kind == "folder") {
        QVERIFY(QDir(dir.path()).mkdir("k.VUL"));
    }
    DialogScript script;
    // Should the window wrongly ask about the pane's text, the answer lets the opening go on, and
    // the extra box then shows up in the list compared below.
    script.discardAnswer = DiscardAnswer::Discard;
    TForm1 form(std::make_unique<FakeDialogs>(script));
    form.RE_Ausgabe->setPlainText(Before);
    form.openKeyFile(path); // a FIFO must not hold the window: this returns at once

    // The box gives the file's name without its folder. The name goes into a copy of the text
    // because replace() changes the string it is called on.
    QCOMPARE(script.shown, QStringList{QStringLiteral("Fehler: Schlüsseldatei wurde nicht geöffnet!\n") +
                                       QString(cause).replace("{}", "„k.VUL“")});
    QCOMPARE(form.RE_Ausgabe->toPlainText(), Before);
}

// Four ways times six states give 24 rows. The first line of a box is enough to tell which box it
// was and in what order it came.
void PartnerTest::anUnsavedTableGoesOnlyWhenTheUserSaysSo_data() {
    QTest::addColumn<QString>("way");       // what would give the pane's table up: clear, accept, open, close
    QTest::addColumn<QString>("before");    // the table in the pane: unsaved, saved, opened
    QTest::addColumn<QString>("answer");    // to the question: save, save-cancelled, discard, cancel
    QTest::addColumn<QStringList>("boxes"); // the first line of each box, in order
    QTest::addColumn<bool>("done");         // the command went through

    const QString question = QStringLiteral(
        "Bestätigung: Die erzeugte Tabelle wurde nicht gespeichert. Wollen Sie sie speichern?");
    const QString saved = QStringLiteral("Information: VULO Tabelle wurde gespeichert!");
    const QString opened = QStringLiteral("Information: Schlüsseldatei wurde geöffnet!");
    for (const QString way : {"clear", "accept", "open", "close"}) {
        // Opening is the one way that ends with a box of its own, and only when it goes through.
        // So "open, unsaved, save" expects three boxes: the question, the saved message and the
        // opened message, while "open, unsaved, cancel" expects the question alone.
        const QStringList afterwards = way == "open" ? QStringList{opened} : QStringList{};
        const auto row = [&](const QString& before, const QString& answer, const QStringList& boxes,
                             bool done) {
            QTest::addRow("%s, %s, %s", qPrintable(way), qPrintable(before), qPrintable(answer))
                << way << before << answer << boxes + (done ? afterwards : QStringList{}) << done;
        };
        row("unsaved", "cancel", {question}, false);
        row("unsaved", "discard", {question}, true);
        row("unsaved", "save", {question, saved}, true);
        // Saying yes to saving and then picking no file name must count as a cancel, or the table
        // would be lost although the user wanted to keep it.
        row("unsaved", "save-cancelled", {question}, false);
        // For a saved or an opened table the script would answer "cancel" if it were asked. That
        // the command still goes through shows, together with the empty list of boxes, that no
        // question came.
        row("saved", "cancel", {}, true);
        row("opened", "cancel", {}, true);
    }
}

// Clearing, accepting, opening a key file and closing the window each give up the pane's table. A
// generated one that was never saved could never be made again: the user is asked first, and nothing is
// said or moved before the question. A saved or received table goes without one.
void PartnerTest::anUnsavedTableGoesOnlyWhenTheUserSaysSo() {
    QFETCH(QString, way);
    QFETCH(QString, before);
    QFETCH(QString, answer);
    QFETCH(QStringList, boxes);
    QFETCH(bool, done);
    QTemporaryDir dir;
    const QString received = dir.filePath("received.VUL");
    writeBytes(received, keyFileBytes());
    const QString own = dir.filePath("own.VUL");
    DialogScript script;
    script.saveFileName = own;
    WaitMovedClock clock(vulo::worked::Midnight);
    TForm1 form(std::make_unique<FakeDialogs>(script), clock.timing());
    form.show();
    // Focus and key presses reach only an active window, so the test waits for it before it
    // presses anything.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    if (before == "opened") {
        form.openKeyFile(received);
    } else {
        // The start group has to be accepted before the computing button is pressed. Generating
        // goes on after the click returns, so the test waits for its end before it reads the pane.
        QTest::mouseClick(form.Bt_Check, Qt::LeftButton);
        QTest::mouseClick(form.Bt_compute, Qt::LeftButton);
        QVERIFY(waitForGenerateEnd(form));
    }
    if (before == "saved") {
        QTest::mouseClick(form.Bt_Save, Qt::LeftButton);
        // The first save must have written the file, which removing it proves. With the file gone,
        // its presence at the end can come only from a save made by the command under test.
        QVERIFY(QFile::remove(own));
    }
    const QString table = form.RE_Ausgabe->toPlainText();
    QVERIFY(!table.isEmpty());
    // Boxes from the preparation, such as the message about the first opening or saving, are
    // dropped so that only those of the command under test are counted.
    script.shown.clear();
    // "save" and "save-cancelled" both answer Save here. They part just below, where the second
    // loses its file name and the file dialog then returns none.
    script.discardAnswer = answer == "discard"  ? DiscardAnswer::Discard
                           : answer == "cancel" ? DiscardAnswer::Cancel
                                                : DiscardAnswer::Save;
    if (answer == "save-cancelled") {
        script.saveFileName.reset();
    }
    // Pressed from the keyboard, so that the only moves heard are the window's.
    QPushButton* pressed = way == "clear" ? form.BT_clear : way == "accept" ? form.Bt_Check : nullptr;
    if (pressed != nullptr) {
        // The focus is set before the recorder further down is built, so this move is not among
        // the events heard.
        pressed->setFocus(Qt::TabFocusReason);
    }
    // The starting text is not empty on purpose. The later check for an empty list can pass only
    // if the hook ran and took over what had been heard up to the question, and that was nothing.
    QStringList heardBeforeTheQuestion{QStringLiteral("not asked")};
    hearing::HeardEvents events(form);
    script.whenAskedToDiscard = [&] { heardBeforeTheQuestion = events.heard(); };

    if (pressed != nullptr) {
        QTest::keyClick(pressed, Qt::Key_Space);
    } else if (way == "open") {
        form.openKeyFile(received);
    } else {
        // close() only asks the window to close. The window may refuse, and whether it did is read
        // from its visibility below.
        form.close();
    }

    QStringList firstLines;
    for (const QString& box : script.shown) {
        firstLines << box.section(QLatin1Char('\n'), 0, 0);
    }
    QCOMPARE(firstLines, boxes);
    if (boxes.contains(QStringLiteral("Bestätigung: Die erzeugte Tabelle wurde nicht gespeichert. Wollen Sie "
                                      "sie speichern?"))) {
        QVERIFY2(heardBeforeTheQuestion.isEmpty(), qPrintable(heardBeforeTheQuestion.join(" | ")));
    }
    // Each way has its own sign of success. For "open" it is the box and not the pane, because in
    // the "opened" rows the same file is opened again and the pane's text is equal before and
    // after.
    const bool wentThrough =
        way == "close"  ? !form.isVisible()
        : way == "open" ? firstLines.contains(QStringLiteral("Information: Schlüsseldatei wurde geöffnet!"))
                        : form.RE_Ausgabe->toPlainText().isEmpty();
    QCOMPARE(wentThrough, done);
    // A command that was called off must leave both the table and the window exactly as they were.
    if (!done) {
        QCOMPARE(form.RE_Ausgabe->toPlainText(), table);
        QVERIFY(form.isVisible());
    }
    // Saved when the question said so: the very table that was in the pane.
    QCOMPARE(QFile::exists(own), answer == "save" && before == "unsaved");
}

void PartnerTest::everyWayInOpensTheFile_data() {
    QTest::addColumn<QString>("way");
    QTest::newRow("Ctrl+O") << "ctrl+o";
    QTest::newRow("the pane's context menu") << "menu";
    QTest::newRow("dropped on the pane") << "drop";
}

void PartnerTest::everyWayInOpensTheFile() {
    QFETCH(QString, way);
    QTemporaryDir dir;
    const QString path = dir.filePath("received.VUL");
    writeBytes(path, keyFileBytes());
    DialogScript script;
    // The file dialog's answer for Ctrl+O and the context menu. The dropped file brings its own
    // name and needs no dialog.
    script.openFileName = path;
    TForm1 form(std::make_unique<FakeDialogs>(script));
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    if (way == "ctrl+o") {
        QTest::keyClick(&form, Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(script.openFilter, QStringLiteral("Schlüsseldateien (*.VUL);;Alle Dateien (*)"));
    } else if (way == "menu") {
        // A scroll area receives its mouse and context menu events through its viewport, so the
        // event goes there, with the same point given in viewport and in screen coordinates.
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(20, 20),
                                form.RE_Ausgabe->viewport()->mapToGlobal(QPoint(20, 20)));
        QApplication::sendEvent(form.RE_Ausgabe->viewport(), &event);
        // The menu must be open without a loop of its own: sendEvent has to return while it is
        // still showing, or this line would not be reached.
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu != nullptr);
        QAction* open = nullptr;
        for (QAction* action : menu->actions()) {
            // The entry is looked up by its exact text, including the single ellipsis character.
            // If none matches, the pointer stays null and the next check fails.
            open = action->text() == QStringLiteral("Schlüsseldatei öffnen…") ? action : open;
        }
        QVERIFY(open != nullptr);
        // An open popup keeps keyboard input to itself, so it is closed before the action runs and
        // the focus is checked.
        menu->close();
        open->trigger();
    } else {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        dropOn(*form.RE_Ausgabe->viewport(), data);
    }
    QCOMPARE(script.shown.size(), 1);
    QVERIFY2(script.shown.at(0).startsWith(QStringLiteral("Information: Schlüsseldatei wurde geöffnet!")) &&
                 script.shown.at(0).endsWith(QStringLiteral("\nDatei: „received.VUL“")),
             qPrintable(script.shown.at(0)));
    QCOMPARE(form.RE_Ausgabe->toPlainText(), paneText());
    // Whichever way the file came in, the focus ends on the save button.
    QCOMPARE(QApplication::focusWidget(), form.Bt_Save);
}

// A file dragged from a file manager carries its address as text too; that must never land in a table.
void PartnerTest::aDroppedFileIsNotTypedIntoThePane() {
    QTemporaryDir dir;
    const QString path = dir.filePath("not a key.txt");
    // The content must be refused. A proper key file would replace the pane's text and so hide an
    // address typed in beside it.
    writeBytes(path, "just a note\n");
    DialogScript script;
    TForm1 form(std::make_unique<FakeDialogs>(script));
    form.RE_Ausgabe->setPlainText(Before);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    // A text field by default inserts the text of a drop. With both forms present, as in a real
    // drag, the pane has to take the address as a file and leave the text alone.
    data.setText(QUrl::fromLocalFile(path).toString());
    dropOn(*form.RE_Ausgabe->viewport(), data);
    QCOMPARE(form.RE_Ausgabe->toPlainText(), Before);
    QCOMPARE(script.shown.size(), 1);
    QVERIFY(script.shown.at(0).startsWith(QStringLiteral("Fehler: Schlüsseldatei wurde nicht geöffnet!")));
}

// Groups of the received table as vulo-table --verify lists them, and a count outside the program agrees:
// bavff is the first of its 24 repeated groups, bpnuf (the 1235th in reading order) stands once, aaaaa not
// at all.
void PartnerTest::theFindFieldSaysEveryPlace_data() {
    QTest::addColumn<QString>("pane");  // "table" for the received table
    QTest::addColumn<QString>("typed"); // into the find field
    QTest::addColumn<QString>("said");
    QTest::newRow("a repeated group in upper case")
        << "table"
        << "BAVFF"
        << QStringLiteral("Gruppe b a v f f: Seite 8, Zeile 21, Spalte 1; Seite 10, Zeile 1, Spalte 9");
    // Pages, rows and columns count from 1. With 10 groups in a row and 50 rows on a page, page 3,
    // row 24, column 5 is group 2 * 500 + 23 * 10 + 5 = 1235 in reading order.
    QTest::newRow("a group that stands once")
        << "table"
        << "bpnuf" << QStringLiteral("Gruppe b p n u f: Seite 3, Zeile 24, Spalte 5");
    QTest::newRow("a group not in the table")
        << "table"
        << "aaaaa" << QStringLiteral("Gruppe a a a a a nicht in der Tabelle");
    QTest::newRow("fewer than five letters") << "table"
                                             << "abc"
                                             << "Bitte fünf Buchstaben eingeben";
    // The group typed is complete and valid, so the answer must be about the pane and not about
    // the input.
    QTest::newRow("no table in the pane") << "a note"
                                          << "bpnuf"
                                          << "Die Ausgabe enthält keine VULO-Tabelle";
}

void PartnerTest::theFindFieldSaysEveryPlace() {
    QFETCH(QString, pane);
    QFETCH(QString, typed);
    QFETCH(QString, said);

    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.RE_Ausgabe->setPlainText(pane == "table" ? paneText() : pane);
    QTest::keyClick(&form, Qt::Key_F, Qt::ControlModifier);
    QVERIFY(form.groupFinder->isVisible());
    QCOMPARE(QApplication::focusWidget(), form.groupFinder->field);
    QTest::keyClicks(form.groupFinder->field, typed);
    QTest::keyClick(form.groupFinder->field, Qt::Key_Return);

    QCOMPARE(form.groupFinder->result->text(), said);
    // A screen reader hears it while the focus stays in the field.
    QCOMPARE(hearing::lastSaid(form), said);
    // Neither the search nor its answer may take the focus from the field, so that the next group
    // can be typed at once.
    QCOMPARE(QApplication::focusWidget(), form.groupFinder->field);
}

void PartnerTest::findMarksTheGroupInThePane() {
    const vulo::keyfile::KeyFileReading read = reading();
    TForm1 form;
    form.RE_Ausgabe->setPlainText(paneText());
    // The last group of the last page, far down the pane, and one in the middle of a row.
    for (const std::size_t index : {std::size_t{4999}, std::size_t{2345}}) {
        // Index 4999 is the last of the 5000 groups: page 10, row 50, column 10. Index 2345 is the
        // 2346th: page 5, row 35, column 6.
        const vulo::keyfile::PlacedGroup& placed = read.groups.at(index);
        const auto places = placesInTable(form.RE_Ausgabe->toPlainText(), QString::fromLatin1(placed.text()));
        QVERIFY(places && !places->empty());
        form.groupFinder->field->setText(QString::fromLatin1(placed.text()));
        form.groupFinder->find();
        const QTextCursor cursor = form.RE_Ausgabe->textCursor();
        QCOMPARE(panereading::markedGroup(*form.RE_Ausgabe), QString::fromLatin1(placed.text()));
        // A group may stand more than once, and the mark goes to its first place. So the expected
        // line is worked out from that place and not from the index picked above.
        const vulo::keyfile::GroupPlace first = places->front();
        // Two lines come before the first row of a page, and block numbers count from 0. Page 5,
        // row 35 is therefore block 4 * LinesPerPage + 2 + 34. Across the row a group takes six
        // characters, five letters and a space, so column 6 starts at offset 30.
        const int line = (first.page - 1) * vulo::LinesPerPage + 2 + (first.row - 1);
        QCOMPARE(cursor.block().blockNumber(), line);
        QCOMPARE(cursor.position() - cursor.block().position(), (first.column - 1) * 6);
    }
}

// A group copied out of a message often has spaces around it; the selectors take such a group, and so does
// the search. Anything else is refused as typing it is. "aabkj" stands once in the received table.
void PartnerTest::aGroupPastedWithSpacesAroundIsFound_data() {
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("field"); // what the field holds afterwards
    QTest::addColumn<QString>("said");  // after Return
    const QString found = QStringLiteral("Gruppe a a b k j: Seite 1, Zeile 1, Spalte 1");
    QTest::newRow("spaces around") << " aabkj "
                                   << "aabkj" << found;
    QTest::newRow("a tab before, a line end after") << "\taabkj\n"
                                                    << "aabkj" << found;
    QTest::newRow("upper case, spaces around") << "  AABKJ  "
                                               << "AABKJ" << found;
    // Fewer than five letters are let in after trimming, since the user may complete them; only
    // Return asks for the rest.
    QTest::newRow("fewer letters with spaces") << " aab "
                                               << "aab"
                                               << "Bitte fünf Buchstaben eingeben";
    // A refused paste changes nothing in the field, which was empty before, and Return on an empty
    // field gives the same request for five letters.
    QTest::newRow("a space between the letters") << "aa bkj"
                                                 << ""
                                                 << "Bitte fünf Buchstaben eingeben";
    // A text that is too long is refused as a whole. Cutting it to "aabkj" would find a group
    // nobody asked for.
    QTest::newRow("six letters") << "aabkjx"
                                 << ""
                                 << "Bitte fünf Buchstaben eingeben";
    QTest::newRow("a digit") << " aabk1 "
                             << ""
                             << "Bitte fünf Buchstaben eingeben";
}

void PartnerTest::aGroupPastedWithSpacesAroundIsFound() {
    QFETCH(QString, pasted);
    QFETCH(QString, field);
    QFETCH(QString, said);
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.RE_Ausgabe->setPlainText(paneText());
    QTest::keyClick(&form, Qt::Key_F, Qt::ControlModifier);
    QCOMPARE(QApplication::focusWidget(), form.groupFinder->field);
    QGuiApplication::clipboard()->setText(pasted);
    QTest::keyClick(form.groupFinder->field, Qt::Key_V, Qt::ControlModifier);
    // The field is read before Return is pressed, because a complete group is cleared from it once
    // the answer is given.
    QCOMPARE(form.groupFinder->field->text(), field);
    QTest::keyClick(form.groupFinder->field, Qt::Key_Return);
    QCOMPARE(form.groupFinder->result->text(), said);
}

// After an answer the field waits for the next group, and the next answer is about that group. What the
// field refuses, it says. Steps: text typed, "<Return>", or "<paste>" followed by the text pasted.
void PartnerTest::theFindFieldIsReadyForTheNextGroup_data() {
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("field"); // what the field holds afterwards
    QTest::addColumn<QString>("said");  // the last thing said, also in the field's result line
    const QString bavff =
        QStringLiteral("Gruppe b a v f f: Seite 8, Zeile 21, Spalte 1; Seite 10, Zeile 1, Spalte 9");
    // The field has to be empty again after the first answer. If "bpnuf" stayed, each letter of
    // "bavff" would be refused as a sixth one.
    QTest::newRow("a second group after a found one")
        << QStringList{"bpnuf", "<Return>", "bavff", "<Return>"} << "" << bavff;
    QTest::newRow("a second group after one not in the table")
        << QStringList{"aaaaa", "<Return>", "BAVFF", "<Return>"} << "" << bavff;
    QTest::newRow("a group pasted after a found one")
        << QStringList{"bpnuf", "<Return>", "<paste> bavff ", "<Return>"} << "" << bavff;
    // After the request for five letters "bav" stays in the field, so "ff" completes it to
    // "bavff", and only the answer to that empties the field.
    QTest::newRow("fewer than five letters stay to be completed")
        << QStringList{"bav", "<Return>", "ff", "<Return>"} << "" << bavff;
    // The five letters already typed stay; only the new one is turned away, and the message names
    // it.
    QTest::newRow("a sixth letter is refused and said")
        << QStringList{"bavffx"} << "bavff" << QStringLiteral("x abgelehnt, schon fünf Buchstaben");
    QTest::newRow("a digit is refused and said")
        << QStringList{"ba7"} << "ba" << QStringLiteral("7 abgelehnt, nur Buchstaben a bis z");
    QTest::newRow("a space inside is refused and said")
        << QStringList{"ba "} << "ba" << QStringLiteral("Leerzeichen abgelehnt, nur Buchstaben a bis z");
    QTest::newRow("pasted text that is no group is refused and said")
        << QStringList{"<paste>aa bkj"} << ""
        << QStringLiteral("Einfügen abgelehnt, nur eine Gruppe aus fünf Buchstaben");
}

void PartnerTest::theFindFieldIsReadyForTheNextGroup() {
    QFETCH(QStringList, steps);
    QFETCH(QString, field);
    QFETCH(QString, said);
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.RE_Ausgabe->setPlainText(paneText());
    QTest::keyClick(&form, Qt::Key_F, Qt::ControlModifier);
    QCOMPARE(QApplication::focusWidget(), form.groupFinder->field);
    for (const QString& step : steps) {
        if (step == "<Return>") {
            QTest::keyClick(form.groupFinder->field, Qt::Key_Return);
        } else if (step.startsWith("<paste>")) {
            // "<paste>" has 7 characters. What follows is taken with its spaces, so "<paste> bavff
            // " puts " bavff " on the clipboard.
            QGuiApplication::clipboard()->setText(step.mid(7));
            QTest::keyClick(form.groupFinder->field, Qt::Key_V, Qt::ControlModifier);
        } else {
            // The letters arrive one key at a time, so a refusal happens at the very character
            // that does not fit.
            QTest::keyClicks(form.groupFinder->field, step);
        }
    }
    QCOMPARE(form.groupFinder->field->text(), field);
    QCOMPARE(form.groupFinder->result->text(), said);
    QCOMPARE(hearing::lastSaid(form), said);
    QCOMPARE(QApplication::focusWidget(), form.groupFinder->field);
}

void PartnerTest::escapeClosesTheFindFieldAndGivesTheFocusBack() {
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // The focus starts on a widget other than the field, so the check at the end shows that the
    // finder remembered where it came from.
    form.BT_Print->setFocus();
    QTest::keyClick(&form, Qt::Key_F, Qt::ControlModifier);
    QCOMPARE(QApplication::focusWidget(), form.groupFinder->field);
    QTest::keyClick(form.groupFinder->field, Qt::Key_Escape);
    QVERIFY(!form.groupFinder->isVisible());
    QCOMPARE(QApplication::focusWidget(), form.BT_Print);
}

void PartnerTest::commandLine_data() {
    QTest::addColumn<QByteArrayList>("arguments");
    QTest::addColumn<QByteArray>("keyFile");
    QTest::addColumn<QString>("refusal");
    const QString usage = QStringLiteral("; Aufruf: vulo [--] [SCHLÜSSELDATEI]");
    // Builds the full refusal for one option, usage line included, so that the rows below need to
    // name only the option expected in the message.
    const auto option = [&](const char* shown) {
        return QStringLiteral("unbekannte Option „%1“ (Dateinamen mit - am Anfang als ./-name oder nach -- "
                              "angeben)")
                   .arg(QString::fromUtf8(shown)) +
               usage;
    };
    QTest::newRow("nothing") << QByteArrayList{} << QByteArray() << QString();
    QTest::newRow("a key file") << QByteArrayList{"/media/stick/05032024.VUL"}
                                << QByteArray("/media/stick/05032024.VUL") << QString();
    QTest::newRow("a name with a dash after the start")
        << QByteArrayList{"./-key.VUL"} << QByteArray("./-key.VUL") << QString();
    QTest::newRow("a name with a dash at the start after --")
        << QByteArrayList{"--", "-key.VUL"} << QByteArray("-key.VUL") << QString();
    // The name must come through byte for byte, without being decoded on the way.
    QTest::newRow("a name that is no UTF-8")
        << QByteArrayList{"bad\xff\xfeutf8.VUL"} << QByteArray("bad\xff\xfeutf8.VUL") << QString();
    // A lone "--" only ends the options and names no file, so it counts as no argument at all.
    QTest::newRow("only --") << QByteArrayList{"--"} << QByteArray() << QString();
    QTest::newRow("an option") << QByteArrayList{"--help"} << QByteArray() << option("--help");
    // The "--" protects only what comes after it; an option in front of it is still refused.
    QTest::newRow("an option before --")
        << QByteArrayList{"-x", "--", "a.VUL"} << QByteArray() << option("-x");
    // The toolkit's own options, which it would take and act on before the program saw them.
    QTest::newRow("plugin folder") << QByteArrayList{"-platformpluginpath", "/tmp/plugins", "a.VUL"}
                                   << QByteArray() << option("-platformpluginpath");
    QTest::newRow("platform") << QByteArrayList{"-platform", "offscreen"} << QByteArray()
                              << option("-platform");
    QTest::newRow("style") << QByteArrayList{"-style", "fusion"} << QByteArray() << option("-style");
    QTest::newRow("style sheet") << QByteArrayList{"-stylesheet", "x.qss"} << QByteArray()
                                 << option("-stylesheet");
    QTest::newRow("right to left") << QByteArrayList{"-reverse"} << QByteArray() << option("-reverse");
    QTest::newRow("session") << QByteArrayList{"-session", "id"} << QByteArray() << option("-session");
    QTest::newRow("display") << QByteArrayList{"-display", ":9"} << QByteArray() << option("-display");
    QTest::newRow("geometry") << QByteArrayList{"-geometry", "10x10"} << QByteArray() << option("-geometry");
    QTest::newRow("debugger") << QByteArrayList{"-qmljsdebugger=port:1"} << QByteArray()
                              << option("-qmljsdebugger=port:1");
    QTest::newRow("standard input")
        << QByteArrayList{"-"} << QByteArray()
        << "„-“: die Standardeingabe wird nicht gelesen, nur eine Schlüsseldatei" + usage;
    QTest::newRow("two files") << QByteArrayList{"a.VUL", "b.VUL"} << QByteArray()
                               << "2 Argumente, aber nur eine Schlüsseldatei wird geöffnet" + usage;
    // The "--" is not counted, so three arguments are reported as 2, and "-b.VUL" after it is a
    // file name and no option.
    QTest::newRow("two files after --") << QByteArrayList{"--", "a.VUL", "-b.VUL"} << QByteArray()
                                        << "2 Argumente, aber nur eine Schlüsseldatei wird geöffnet" + usage;
    // An empty argument is refused with a message of its own; it must not pass for a start without
    // a file.
    QTest::newRow("an empty name") << QByteArrayList{""} << QByteArray()
                                   << "ein leerer Name ist keine Schlüsseldatei" + usage;
}

void PartnerTest::commandLine() {
    QFETCH(QByteArrayList, arguments);
    QFETCH(QByteArray, keyFile);
    QFETCH(QString, refusal);
    const WindowArguments parsed = parseWindowArguments(arguments);
    QCOMPARE(parsed.refusal, refusal);
    QCOMPARE(parsed.keyFile.value_or(QByteArray()), keyFile);
    // An empty expected name stands for "no key file". value_or alone could not tell a missing
    // name from an empty one, so has_value is checked as well. In the refused rows it must be
    // false.
    QCOMPARE(parsed.keyFile.has_value(), !keyFile.isEmpty());
}

// Creates the application object the widgets need and runs the slots of the class. Because the
// Q_OBJECT class is defined in a .cpp file, the moc output is included after it.
QTEST_MAIN(PartnerTest)
#include "partner_test.moc"
