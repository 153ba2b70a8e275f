// The window's generate: by default at once from the system's random source, the same table vulo-table
// makes from the same bytes, and a failing source that changes nothing; with the clock chosen paced, with
// what can be used while it runs, the progress it shows, the way out, and closing the window half way.
#include "generator/code_table.h"
#include "generator/step_random.h"
#include "generator/table_text.h"
#include "keyfile/key_file_layout.h"
#include "tests/cli/captured_console.h"
#include "tests/support/worked_examples.h"
#include "tests/ui/fake_dialogs.h"
#include "tests/ui/fake_timing.h"
#include "tests/ui/form_reading.h"
#include "tests/ui/hearing.h"
#include "ui/pane/group_finder.h"
#include "ui/pane/output_pane.h"
#include "ui/session/paced_generate.h"
#include "ui/window/unit1.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>

using namespace vulo::ui;
using formreading::displayedGroup;
using formreading::selectedGroup;

namespace {

// Where a generate is held: half way through the table.
constexpr int HeldAtWait = 2500;

QList<QWidget*> designedControls(TForm1& form) {
    return {form.CB_Pos5,  form.CB_Pos4,    form.CB_Pos3,     form.CB_Pos2,    form.CB_Pos1,
            form.Bt_Check, form.Bt_compute, form.BT_clear,    form.RE_Ausgabe, form.Bt_Save,
            form.BT_Print, form.Button1,    form.CB_CheckVULO};
}

QString enabledControls(TForm1& form) {
    QStringList names;
    for (QWidget* control : designedControls(form)) {
        if (control->isEnabled()) {
            names << control->objectName();
        }
    }
    return names.join(' ');
}

QList<QAction*> commands(TForm1& form) {
    return {form.checkAction,     form.computeAction, form.clearAction,  form.restoreAction,
            form.saveAction,      form.printAction,   form.cancelAction, form.openKeyFileAction,
            form.findGroupAction, form.clockChoice};
}

// A window shown and active, its starting group "hallo" accepted.
void showAccepted(TForm1& form) {
    form.show();
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    const char* letters = "hallo";
    for (int position = 5; position >= 1; --position) {
        formreading::selectorAt(form, position)->setCurrentIndex(letters[5 - position] - 'a');
    }
    QTest::mouseClick(form.Bt_Check, Qt::LeftButton);
}

// The same with the clock chosen, for a paced generate.
void showAcceptedOnTheClock(TForm1& form) {
    chooseClock(form);
    form.show();
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    const char* letters = "hallo";
    for (int position = 5; position >= 1; --position) {
        formreading::selectorAt(form, position)->setCurrentIndex(letters[5 - position] - 'a');
    }
    QTest::mouseClick(form.Bt_Check, Qt::LeftButton);
}

QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Starts a generate with the mouse and lets it run until the clock holds it half way.
void generateUntilHeld(TForm1& form, WaitMovedClock& clock) {
    clock.holdAt(HeldAtWait);
    QTest::mouseClick(form.Bt_compute, Qt::LeftButton);
    QVERIFY(form.generating());
    QVERIFY(clock.waitUntilHeld());
}

} // namespace

class GenerateTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void defaultGenerateIsAtOnceAndReadsNoClock();
    void windowAndVuloTableMakeTheSameKeyFileFromTheSameBytes();
    void failingRandomSourceShowsABoxAndChangesNothing_data();
    void failingRandomSourceShowsABoxAndChangesNothing();
    void clockChoiceGivesTheWorkedExamples_data();
    void clockChoiceGivesTheWorkedExamples();
    void whileGeneratingOnlyTheWayOutIsUsable();
    void progressIsABarWithTheShareDone();
    void wayOutLeavesNoTable_data();
    void wayOutLeavesNoTable();
    void aStoppedGenerateIsNeverHeardAgain();
    void closingDuringAGenerateStopsIt();
    void realClockGivesATableOfItsOwnReadings();
    void strayKeysInThePaneNeverUndoTheTable_data();
    void strayKeysInThePaneNeverUndoTheTable();
    void theQuestionBeforeGivingUpSavesTheTableMade();
};

// By default the table is there as the click returns: no clock is read or waited for, no progress bar
// appears, and the window moves on as after any generate.
void GenerateTest::defaultGenerateIsAtOnceAndReadsNoClock() {
    WaitMovedClock clock(vulo::worked::Noon);
    TForm1 form({}, clock.timing());
    QVERIFY(!form.clockChoice->isChecked());
    showAccepted(form);
    QSignalSpy ended(&form, &TForm1::generateEnded);
    bool panelSeen = false;
    connect(form.generateProgress, &QProgressBar::valueChanged, this, [&] { panelSeen = true; });
    QTest::mouseClick(form.Bt_compute, Qt::LeftButton);

    QCOMPARE(ended.size(), 1);
    QVERIFY(!form.generating());
    QVERIFY(!panelSeen);
    QVERIFY(!form.generatePanel->isVisible());
    QCOMPARE(clock.reads.load(), 0);
    QCOMPARE(clock.waits.load(), 0);
    const QString text = form.RE_Ausgabe->textWithCrLf();
    const vulo::keyfile::KeyFileReading table = vulo::keyfile::readKeyFileText(text.toStdString());
    QVERIFY2(table.wellFormed(), qPrintable(QStringLiteral("bad line %1").arg(table.line)));
    // The counting bytes from hallo: draws 0, 1, 2, 0, 0 move position 1 by one and 2 and 3 by one each.
    QCOMPARE(text.mid(11, 5), QStringLiteral("hammp"));
    QCOMPARE(enabledControls(form),
             QStringLiteral("CB_Pos5 CB_Pos4 CB_Pos3 CB_Pos2 CB_Pos1 Bt_Check BT_clear "
                            "RE_Ausgabe Bt_Save BT_Print Button1 CB_CheckVULO"));
    QCOMPARE(QApplication::focusWidget(), form.Bt_Save);
    QCOMPARE(hearing::lastSaid(form),
             QStringLiteral("Tabelle mit 5000 Gruppen erzeugt, letzte Gruppe l k g t y"));
    QVERIFY(text.endsWith(selectedGroup(form) + "\r\n"));
}

// The same random bytes make the same key file in the window and in vulo-table, byte for byte.
void GenerateTest::windowAndVuloTableMakeTheSameKeyFileFromTheSameBytes() {
    QTemporaryDir dir;
    DialogScript script;
    script.saveFileName = dir.filePath(QStringLiteral("window.VUL"));
    WaitMovedClock clock;
    TForm1 form(std::make_unique<FakeDialogs>(script), clock.timing());
    showAccepted(form);
    QTest::mouseClick(form.Bt_compute, Qt::LeftButton);
    QTest::mouseClick(form.Bt_Save, Qt::LeftButton);
    QCOMPARE(script.shown.size(), 1);

    const QString made = dir.filePath(QStringLiteral("vulo-table.VUL"));
    const vulo::test::Ran ran =
        vulo::test::runCommands({"--start", "hallo", "--output", made.toStdString()}, {}, countingBytes());
    QCOMPARE(ran.status, 0);
    const QByteArray fromTheWindow = contentOf(*script.saveFileName);
    QCOMPARE(fromTheWindow.size(), 30613);
    QCOMPARE(fromTheWindow, contentOf(made));
    QCOMPARE(clock.reads.load(), 0);
}

// A source that fails leaves no table: the box says why, the pane and the selectors stay as they were,
// and "Erzeuge Tabelle" may be tried again, which asks the source anew.
void GenerateTest::failingRandomSourceShowsABoxAndChangesNothing_data() {
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("cause");
    QTest::newRow("no such call") << ENOSYS << "das System kann das nicht";
    // No storage medium is involved: the source itself hands out nothing.
    QTest::newRow("the source fails") << EIO << "sie liefert keine Zufallszahlen";
}

void GenerateTest::failingRandomSourceShowsABoxAndChangesNothing() {
    QFETCH(int, error);
    QFETCH(QString, cause);
    DialogScript script;
    WaitMovedClock clock;
    int fills = 0;
    const vulo::RandomFill failing = [&fills, error](std::span<std::uint8_t>) {
        ++fills;
        return error;
    };
    TForm1 form(std::make_unique<FakeDialogs>(script), {&clock, &clock, failing});
    showAccepted(form);
    form.RE_Ausgabe->setPlainText(QStringLiteral("Notiz"));
    QTest::mouseClick(form.Bt_compute, Qt::LeftButton);

    QCOMPARE(script.shown, QStringList{QStringLiteral("Fehler: Es wurde keine Tabelle erzeugt: Die "
                                                      "Zufallsquelle des Systems (getrandom) versagt: ") +
                                       cause + QStringLiteral(".")});
    QCOMPARE(form.RE_Ausgabe->toPlainText(), QStringLiteral("Notiz"));
    QCOMPARE(displayedGroup(form), QStringLiteral("hallo"));
    QCOMPARE(selectedGroup(form), QStringLiteral("hallo"));
    QVERIFY(form.Bt_compute->isEnabled());
    QVERIFY(form.Bt_Check->isEnabled());
    QCOMPARE(QApplication::focusWidget(), form.Bt_compute);
    QCOMPARE(clock.reads.load(), 0);
    QCOMPARE(fills, 1);
    // The window's own step does not move either.
    form.f_VULO();
    QCOMPARE(selectedGroup(form), QStringLiteral("hallo"));
    QCOMPARE(fills, 2);
    QTest::mouseClick(form.Bt_compute, Qt::LeftButton);
    QCOMPARE(fills, 3);
    QCOMPARE(script.shown.size(), 2);
}

void GenerateTest::clockChoiceGivesTheWorkedExamples_data() {
    QTest::addColumn<int>("sequence");
    for (std::size_t i = 0; i < vulo::worked::Sequences.size(); ++i) {
        // A clock that stands still is paced into one millisecond a step, so only ticking ones apply.
        if (vulo::worked::Sequences[i].tick > 0) {
            QTest::newRow(vulo::worked::Sequences[i].name) << int(i);
        }
    }
}

// With the clock chosen, the window's generate reads the clock once per step: a clock that moves by the
// example's tick at every reading gives the example's groups down column 1 of page 1.
void GenerateTest::clockChoiceGivesTheWorkedExamples() {
    QFETCH(int, sequence);
    const vulo::worked::Sequence& example = vulo::worked::Sequences[static_cast<std::size_t>(sequence)];
    vulo::SteppingClock clock(example.firstReading, example.tick);
    WaitMovedClock neverWaited;
    TForm1 form({}, {&clock, &neverWaited, countingBytes()});
    chooseClock(form);
    const auto start = *vulo::GroupFromText(example.start);
    for (int position = 1; position <= 5; ++position) {
        formreading::selectorAt(form, position)->setCurrentIndex(start.at(position));
    }
    form.Bt_CheckClick();
    form.Bt_computeClick();
    QVERIFY(waitForGenerateEnd(form));
    const QStringList lines = form.RE_Ausgabe->toPlainText().split('\n');
    QStringList column;
    for (std::size_t i = 0; i < example.groups.size(); ++i) {
        column << lines.at(qsizetype(2 + i)).left(5);
    }
    QStringList expected;
    for (const std::string& group : example.groups) {
        expected << QString::fromStdString(group);
    }
    QCOMPARE(column, expected);
    QCOMPARE(neverWaited.waits.load(), 0);
}

void GenerateTest::whileGeneratingOnlyTheWayOutIsUsable() {
    WaitMovedClock clock(vulo::worked::Noon);
    DialogScript script;
    script.saveFileName = QStringLiteral("/nonexistent/never.VUL");
    script.printerAccepted = true;
    TForm1 form(std::make_unique<FakeDialogs>(script), clock.timing());
    showAcceptedOnTheClock(form);
    form.RE_Ausgabe->setPlainText(QStringLiteral("Notiz"));
    generateUntilHeld(form, clock);

    QCOMPARE(enabledControls(form), QString());
    // Holding the window is disabling every command's action but the way out.
    for (QAction* action : commands(form)) {
        QVERIFY2(action->isEnabled() == (action == form.cancelAction), qPrintable(action->text()));
    }
    QVERIFY(form.generatePanel->isVisible());
    QVERIFY(form.cancelButton->isEnabled());
    QCOMPARE(QApplication::focusWidget(), form.cancelButton);
    QCOMPARE(hearing::lastSaid(form), QStringLiteral("Tabelle wird erzeugt"));
    // The user tries what a disabled control would do: nothing is saved, printed, typed or changed.
    QTest::mouseClick(form.Bt_Save, Qt::LeftButton);
    QTest::mouseClick(form.BT_Print, Qt::LeftButton);
    QTest::mouseClick(form.BT_clear, Qt::LeftButton);
    QTest::keyClicks(form.RE_Ausgabe, QStringLiteral("xyz"));
    QTest::keyClick(form.cancelButton, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), form.cancelButton);
    QTest::keyClick(form.cancelButton, Qt::Key_O, Qt::ControlModifier);
    QTest::keyClick(form.cancelButton, Qt::Key_F, Qt::ControlModifier);
    QCOMPARE(QApplication::focusWidget(), form.cancelButton);
    QVERIFY(!form.groupFinder->isVisible());
    QCOMPARE(script.shown, QStringList());
    QCOMPARE(script.proposedName, QString());
    QCOMPARE(script.openFilter, QString());
    QCOMPARE(form.RE_Ausgabe->toPlainText(), QStringLiteral("Notiz"));
    QCOMPARE(displayedGroup(form), QStringLiteral("hallo"));

    clock.release();
    QVERIFY(waitForGenerateEnd(form));
    QVERIFY(!form.generatePanel->isVisible());
    QCOMPARE(enabledControls(form),
             QStringLiteral("CB_Pos5 CB_Pos4 CB_Pos3 CB_Pos2 CB_Pos1 Bt_Check BT_clear "
                            "RE_Ausgabe Bt_Save BT_Print Button1 CB_CheckVULO"));
    QCOMPARE(QApplication::focusWidget(), form.Bt_Save);
    // A new table needs a new accept, and there is nothing to stop.
    for (QAction* action : commands(form)) {
        QVERIFY2(action->isEnabled() == (action != form.cancelAction && action != form.computeAction),
                 qPrintable(action->text()));
    }
    QVERIFY(form.clockChoice->isChecked());
    const QString text = form.RE_Ausgabe->textWithCrLf();
    QVERIFY(text.startsWith(QStringLiteral("Notiz\r\nSeite 1\r\n")));
    const vulo::keyfile::KeyFileReading table = vulo::keyfile::readKeyFileText(text.mid(5).toStdString());
    QVERIFY2(table.wellFormed(), qPrintable(QStringLiteral("bad line %1").arg(table.line)));
    QCOMPARE(selectedGroup(form), displayedGroup(form));
    QVERIFY(text.endsWith(displayedGroup(form) + "\r\n"));
}

void GenerateTest::progressIsABarWithTheShareDone() {
    WaitMovedClock clock(vulo::worked::Noon);
    TForm1 form({}, clock.timing());
    showAcceptedOnTheClock(form);
    QCOMPARE(form.generatePanel->isVisible(), false);
    generateUntilHeld(form, clock);
    // The wait that holds it comes within step 2,501, after 2,500 readings: half the table.
    QTRY_COMPARE(form.generateProgress->value(), HeldAtWait);
    QCOMPARE(form.generateProgress->maximum(), vulo::GroupsPerTable);
    QVERIFY(form.generateProgress->isVisible());
    // Over the pane, where the table will stand.
    const QRect bar(form.generateProgress->mapTo(&form, QPoint(0, 0)), form.generateProgress->size());
    const QRect pane(form.RE_Ausgabe->mapTo(&form, QPoint(0, 0)), form.RE_Ausgabe->size());
    QVERIFY(pane.contains(bar));

    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(form.generateProgress);
    QVERIFY(read != nullptr);
    QCOMPARE(read->role(), QAccessible::ProgressBar);
    QCOMPARE(read->text(QAccessible::Name), QStringLiteral("Tabelle wird erzeugt"));
    QVERIFY(read->valueInterface() != nullptr);
    QCOMPARE(read->valueInterface()->currentValue().toInt(), HeldAtWait);

    clock.release();
    QVERIFY(waitForGenerateEnd(form));
    QVERIFY(!form.generatePanel->isVisible());
}

void GenerateTest::wayOutLeavesNoTable_data() {
    QTest::addColumn<QString>("way");
    QTest::addColumn<bool>("checked"); // "Prüfe VULO Folge" checked before generating
    QTest::newRow("Escape") << "Escape" << false;
    QTest::newRow("Escape while the box is checked") << "Escape" << true;
    QTest::newRow("click on Abbrechen") << "click" << false;
    QTest::newRow("Space on Abbrechen") << "Space" << false;
    QTest::newRow("Return on Abbrechen") << "Return" << false;
}

void GenerateTest::wayOutLeavesNoTable() {
    QFETCH(QString, way);
    QFETCH(bool, checked);
    WaitMovedClock clock(vulo::worked::Noon);
    TForm1 form({}, clock.timing());
    showAcceptedOnTheClock(form);
    if (checked) {
        QTest::mouseClick(form.CB_CheckVULO, Qt::LeftButton);
    }
    form.RE_Ausgabe->setPlainText(QStringLiteral("Notiz"));
    generateUntilHeld(form, clock);
    const int readsWhenHeld = clock.reads.load();

    QSignalSpy ended(&form, &TForm1::generateEnded);
    if (way == "click") {
        QTest::mouseClick(form.cancelButton, Qt::LeftButton);
    } else {
        const Qt::Key key = way == "Escape"  ? Qt::Key_Escape
                            : way == "Space" ? Qt::Key_Space
                                             : Qt::Key_Return;
        QTest::keyClick(QApplication::focusWidget(), key);
    }
    QCOMPARE(ended.size(), 1);
    QVERIFY(!form.generating());
    QVERIFY(!form.generatePanel->isVisible());
    QCOMPARE(form.RE_Ausgabe->toPlainText(), QStringLiteral("Notiz"));
    QCOMPARE(displayedGroup(form), QStringLiteral("hallo"));
    QCOMPARE(selectedGroup(form), QStringLiteral("hallo"));
    QVERIFY(form.Bt_compute->isEnabled());
    QCOMPARE(QApplication::focusWidget(), form.Bt_compute);
    QCOMPARE(hearing::lastSaid(form), QStringLiteral("Erzeugen der Tabelle abgebrochen"));
    QCOMPARE(form.Bt_Save->isEnabled(), !checked);
    QCOMPARE(form.BT_Print->isEnabled(), !checked);
    QVERIFY(form.Bt_Check->isEnabled() && form.BT_clear->isEnabled() && form.CB_CheckVULO->isEnabled());

    // The held step takes its reading, and no step after it waits for another.
    clock.release();
    QTRY_COMPARE(clock.reads.load(), readsWhenHeld + 1);
    QTest::qWait(50);
    QCOMPARE(clock.waits.load(), HeldAtWait);
    QCOMPARE(clock.reads.load(), readsWhenHeld + 1);
    QCOMPARE(form.RE_Ausgabe->toPlainText(), QStringLiteral("Notiz"));
    QCOMPARE(ended.size(), 1);

    // "Erzeuge Tabelle" is ready: Return there makes the table from the accepted group.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(waitForGenerateEnd(form));
    QVERIFY(form.RE_Ausgabe->textWithCrLf().startsWith(QStringLiteral("Notiz\r\nSeite 1\r\n")));
}

// A generate stopped within its last step still completes its table on its thread; that table must not
// reach the window, not even after a new generate has begun.
void GenerateTest::aStoppedGenerateIsNeverHeardAgain() {
    WaitMovedClock clock(vulo::worked::Midnight);
    PacedGenerate generate(clock.timing());
    QSignalSpy finished(&generate, &PacedGenerate::finished);
    QSignalSpy progressed(&generate, &PacedGenerate::progressed);
    clock.holdAt(vulo::GroupsPerTable - 1); // the wait within the last step
    generate.start(*vulo::GroupFromText("aaaaa"));
    QVERIFY(clock.waitUntilHeld());
    generate.stop();
    QVERIFY(!generate.running());
    clock.release();
    // The last step of the stopped run reads the clock once more; then the clock stands until the new run.
    const int fullTableReads = 1 + 2 * (vulo::GroupsPerTable - 1);
    QTRY_COMPARE(clock.reads.load(), fullTableReads);
    const std::uint32_t newStart = clock.now();
    // Starting again waits for the old thread: whatever it posted is queued by now, before the new run's.
    const int progressBefore = static_cast<int>(progressed.size());
    generate.start(*vulo::GroupFromText("zzzzz"));
    QVERIFY(finished.wait(20'000));
    QTest::qWait(20);
    QCOMPARE(finished.size(), 1);
    vulo::SteppingClock stepping(newStart, 1);
    vulo::TStepRandom random(stepping);
    const vulo::GeneratedTable expected = vulo::GenerateTable(*vulo::GroupFromText("zzzzz"), random);
    QCOMPARE(vulo::RenderTableText(generate.takeTable().table), vulo::RenderTableText(expected.table));
    // The new run's progress counts up from the start again: nothing of the old run in between.
    QVERIFY(progressed.size() > progressBefore);
    QCOMPARE(progressed.at(progressBefore).at(0).toInt(), vulo::GroupsPerTable / 100);
}

void GenerateTest::closingDuringAGenerateStopsIt() {
    WaitMovedClock clock(vulo::worked::Noon);
    auto form = std::make_unique<TForm1>(nullptr, clock.timing());
    showAcceptedOnTheClock(*form);
    generateUntilHeld(*form, clock);
    QVERIFY(form->close());
    QVERIFY(!form->isVisible());
    QVERIFY(!form->generating());
    clock.release();
    form.reset(); // waits for the generate's thread, which ends with the step it was in
    QCOMPARE(clock.waits.load(), HeldAtWait);
}

// On the real clock, with the real sleep: every step a millisecond of its own, so the table repeats only
// the few groups that chance repeats (a window table on one reading has 26 to a few thousand).
void GenerateTest::realClockGivesATableOfItsOwnReadings() {
    TForm1 form;
    showAcceptedOnTheClock(form);
    QTest::mouseClick(form.Bt_compute, Qt::LeftButton);
    QVERIFY(waitForGenerateEnd(form));
    const QString text = form.RE_Ausgabe->textWithCrLf();
    const vulo::keyfile::KeyFileReading table = vulo::keyfile::readKeyFileText(text.toStdString());
    QVERIFY2(table.wellFormed(), qPrintable(QStringLiteral("bad line %1").arg(table.line)));
    QVERIFY2(table.distinctGroups >= 4900, qPrintable(QString::number(table.distinctGroups)));
}

// A table just made is no step that Ctrl+Z takes back: undo reaches only what was typed into it since.
void GenerateTest::strayKeysInThePaneNeverUndoTheTable_data() {
    QTest::addColumn<QString>("typed");   // typed at the start of the pane before the undos
    QTest::addColumn<int>("undos");       // Ctrl+Z pressed this often
    QTest::addColumn<bool>("tableWhole"); // whether the pane then holds the table as made

    QTest::newRow("Ctrl+Z at once") << QString() << 1 << true;
    QTest::newRow("Ctrl+Z three times") << QString() << 3 << true;
    QTest::newRow("a letter typed, then Ctrl+Z twice") << "x" << 2 << true;
    QTest::newRow("a letter typed, nothing undone") << "x" << 0 << false;
}

void GenerateTest::strayKeysInThePaneNeverUndoTheTable() {
    QFETCH(QString, typed);
    QFETCH(int, undos);
    QFETCH(bool, tableWhole);
    WaitMovedClock clock(vulo::worked::Noon);
    TForm1 form({}, clock.timing());
    showAccepted(form);
    QTest::mouseClick(form.Bt_compute, Qt::LeftButton);
    const QString made = form.RE_Ausgabe->toPlainText();
    form.RE_Ausgabe->setFocus();
    form.RE_Ausgabe->moveCursor(QTextCursor::Start);
    QTest::keyClicks(form.RE_Ausgabe, typed);
    for (int i = 0; i < undos; ++i) {
        QTest::keyClick(form.RE_Ausgabe, Qt::Key_Z, Qt::ControlModifier);
    }
    QCOMPARE(form.RE_Ausgabe->holdsTableAsGiven(), tableWhole);
    QCOMPARE(form.RE_Ausgabe->toPlainText() == made, tableWhole);
}

// "Speichern" in the question before a table made and never saved goes keeps that table, whatever a key
// pressed in the pane did to it since.
void GenerateTest::theQuestionBeforeGivingUpSavesTheTableMade() {
    QTemporaryDir dir;
    DialogScript script;
    script.discardAnswer = DiscardAnswer::Save;
    script.saveFileName = dir.filePath("kept.VUL");
    WaitMovedClock clock(vulo::worked::Noon);
    TForm1 form(std::make_unique<FakeDialogs>(script), clock.timing());
    showAccepted(form);
    QTest::mouseClick(form.Bt_compute, Qt::LeftButton);
    const QString made = form.RE_Ausgabe->textWithCrLf();
    form.RE_Ausgabe->setFocus();
    form.RE_Ausgabe->selectAll();
    QTest::keyClick(form.RE_Ausgabe, Qt::Key_Return);
    QCOMPARE(form.RE_Ausgabe->toPlainText(), QStringLiteral("\n"));

    QVERIFY(form.close());
    QFile kept(dir.filePath("kept.VUL"));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), (made + QStringLiteral("\r\n")).toLatin1());
    QCOMPARE(script.shown.size(), 2);
    QVERIFY2(script.shown.back().startsWith("Information: VULO Tabelle wurde gespeichert!"),
             qPrintable(script.shown.back()));
}

QTEST_MAIN(GenerateTest)
#include "generate_test.moc"
