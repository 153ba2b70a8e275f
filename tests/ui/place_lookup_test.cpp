// Places in the pane's table from the window: from a place to its group ("Gehe zu Stelle…", Ctrl+G) and from
// the caret back to its place (the status bar, "Stelle vorlesen", Ctrl+L), and the check code spelled, for
// a fixed key file whose places vulo-table --place and whose decode index name.
#include "generator/clock_source.h"
#include "generator/code_table.h"
#include "generator/step_random.h"
#include "generator/table_text.h"
#include "keyfile/decode_index.h"
#include "keyfile/key_file_layout.h"
#include "tests/support/worked_examples.h"
#include "tests/ui/fake_dialogs.h"
#include "tests/ui/fake_timing.h"
#include "tests/ui/hearing.h"
#include "tests/ui/pane_reading.h"
#include "ui/controls/status_line.h"
#include "ui/pane/output_pane.h"
#include "ui/window/unit1.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>

#include <cstdio>

using namespace vulo::ui;

namespace {

// The table of `vulo-table --clock 12:00:00.000 --tick 1`, check code tjayx zlhio, through the same
// generator.
const std::string& keyFileBytes() {
    static const std::string bytes = [] {
        vulo::SteppingClock clock(vulo::worked::Noon, 1);
        vulo::TStepRandom random(clock);
        const vulo::GeneratedTable generated = vulo::GenerateTable(vulo::TCodeGroup{{0, 0, 0, 0, 0}}, random);
        return vulo::keyfile::keyFileText(vulo::RenderTableText(generated.table));
    }();
    return bytes;
}

// "a a b k j": a group as the window spells it for the ear.
QString apart(const QString& group) {
    QStringList letters;
    for (const QChar letter : group) {
        letters << QString(letter);
    }
    return letters.join(QLatin1Char(' '));
}

// The entry of the decode index that names `group` at a place: group, "*" for a repeated one or a space,
// Seite in two characters, Zeile and Spalte in three.
bool indexNames(const QString& group, int page, int row, int column) {
    static const std::string index = [] {
        const vulo::keyfile::KeyFileReading reading = vulo::keyfile::readKeyFileText(keyFileBytes());
        return vulo::keyfile::decodeIndexOf(reading.groups);
    }();
    char place[16];
    std::snprintf(place, sizeof place, "%2d%3d%3d", page, row, column);
    const std::string group8 = group.toStdString();
    return index.find(group8 + " " + place) != std::string::npos ||
           index.find(group8 + "*" + place) != std::string::npos;
}

// A window with the fixed key file opened, as a partner opens it.
class OpenedTable {
public:
    OpenedTable()
        : form(std::make_unique<FakeDialogs>(script), clock.timing()) {
        const QString path = dir.filePath(QStringLiteral("k.VUL"));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly)) {
            file.write(keyFileBytes().data(), qint64(keyFileBytes().size()));
        }
        file.close();
        form.show();
        QApplication::setActiveWindow(&form);
        form.openKeyFile(path);
        script.shown.clear();
    }

    QString status() const { return form.statusLine->place->text(); }
    QString checkCodeShown() const { return form.statusLine->checkCode->text(); }
    QString said() { return hearing::lastSaid(form); }
    // Puts the caret into line `line` (counted from 0) of the pane, `offset` characters in.
    void caretAt(int line, int offset) {
        QTextCursor caret(form.RE_Ausgabe->document()->findBlockByNumber(line));
        caret.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, offset);
        form.RE_Ausgabe->setTextCursor(caret);
    }
    // Types `letters` over the group at the start of line `line`, as the user would overtype it.
    void overtype(int line, const QString& letters) {
        QTextCursor caret(form.RE_Ausgabe->document()->findBlockByNumber(line));
        caret.movePosition(QTextCursor::Right, QTextCursor::KeepAnchor, int(letters.size()));
        form.RE_Ausgabe->setTextCursor(caret);
        form.RE_Ausgabe->setFocus();
        QTest::keyClicks(form.RE_Ausgabe, letters);
    }

    QTemporaryDir dir;
    DialogScript script;
    WaitMovedClock clock;
    TForm1 form;
};

const QString Ranges =
    QStringLiteral("die Tabelle hat die Seiten 1 bis 10, die Zeilen 1 bis 50 und die Spalten 1 bis 10.");

} // namespace

class PlaceLookupTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void fromAPlaceToItsGroupAndBack_data();
    void fromAPlaceToItsGroupAndBack();
    void placesTheTableLacksAreRefusedWithItsRanges_data();
    void placesTheTableLacksAreRefusedWithItsRanges();
    void withoutAWholeTableEachCommandSaysSo_data();
    void withoutAWholeTableEachCommandSaysSo();
    void aChangedPaneIsAnsweredAsItStands();
    void theStatusBarFollowsTheCaret_data();
    void theStatusBarFollowsTheCaret();
    void caretMovesAreShownNotSaid();
    void theCheckCodeIsSpelledOnRequest();
};

// Every page boundary, the first and the last place: the group selected in the pane, said spelled, shown
// with its place in the status bar, said again by Ctrl+L, and the decode index names it at that place.
void PlaceLookupTest::fromAPlaceToItsGroupAndBack_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("group"); // as vulo-table --place names it

    const struct {
        int page;
        int row;
        int column;
        const char* group;
    } places[] = {
        {1, 1, 1, "aabkj"},  {1, 50, 10, "bckrn"}, {2, 1, 1, "bcmxo"},  {2, 50, 10, "bcfxw"},
        {3, 1, 1, "bchpp"},  {3, 50, 10, "bngwg"}, {4, 1, 1, "bniir"},  {4, 50, 10, "bvehq"},
        {5, 1, 1, "bviht"},  {5, 50, 10, "bujoy"}, {6, 1, 1, "bulkt"},  {6, 50, 10, "bvrch"},
        {7, 1, 1, "bvuuu"},  {7, 50, 10, "bayhr"}, {8, 1, 1, "bazhw"},  {8, 50, 10, "bgeky"},
        {9, 1, 1, "bgflv"},  {9, 50, 10, "bywwf"}, {10, 1, 1, "byzou"}, {10, 50, 10, "bdykn"},
        {1, 1, 10, "bbgll"}, {1, 50, 1, "afbjk"},  {3, 12, 4, "bmjiw"}, {5, 25, 5, "bgkch"},
    };
    for (const auto& place : places) {
        QTest::addRow("Seite %d, Zeile %d, Spalte %d", place.page, place.row, place.column)
            << place.page << place.row << place.column << QString::fromLatin1(place.group);
    }
}

void PlaceLookupTest::fromAPlaceToItsGroupAndBack() {
    QFETCH(int, page);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, group);
    OpenedTable table;
    table.caretAt(0, 0);
    table.script.place = AskedPlace{page, row, column};
    table.form.goToPlaceAction->trigger();

    const QString place = QStringLiteral("Seite %1, Zeile %2, Spalte %3").arg(page).arg(row).arg(column);
    QVERIFY2(table.script.shown.isEmpty(), qPrintable(table.script.shown.join(" | ")));
    QCOMPARE(panereading::markedGroup(*table.form.RE_Ausgabe), group);
    QVERIFY(table.form.RE_Ausgabe->hasFocus());
    QCOMPARE(table.said(), place + QStringLiteral(": ") + apart(group));
    QCOMPARE(table.status(), place + QStringLiteral(": ") + group);
    QVERIFY2(indexNames(group, page, row, column), "the decode index does not name the group there");

    // From the caret back to the place, by ear.
    table.form.sayCheckCodeAction->trigger();
    table.form.sayPlaceAction->trigger();
    QCOMPARE(table.said(), place + QStringLiteral(": ") + apart(group));
    // Asked again, the dialog starts from the place the caret is on.
    table.script.place.reset();
    table.form.goToPlaceAction->trigger();
    QVERIFY(table.script.proposedPlace.has_value());
    QCOMPARE(table.script.proposedPlace->page, page);
    QCOMPARE(table.script.proposedPlace->row, row);
    QCOMPARE(table.script.proposedPlace->column, column);
}

// The ranges are keyfile's wording, the same vulo-table --place refuses with; nothing is selected or said.
void PlaceLookupTest::placesTheTableLacksAreRefusedWithItsRanges_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("refusal");

    QTest::newRow("page 0") << 0 << 1 << 1 << "Seite 0 gibt es nicht; " + Ranges;
    QTest::newRow("page 11") << 11 << 1 << 1 << "Seite 11 gibt es nicht; " + Ranges;
    QTest::newRow("row 51") << 1 << 51 << 1 << "Zeile 51 gibt es nicht; " + Ranges;
    QTest::newRow("row 0") << 10 << 0 << 10 << "Zeile 0 gibt es nicht; " + Ranges;
    QTest::newRow("column 11") << 10 << 50 << 11 << "Spalte 11 gibt es nicht; " + Ranges;
    QTest::newRow("all three") << 0 << 51 << 999
                               << "Seite 0, Zeile 51 und Spalte 999 gibt es nicht; " + Ranges;
}

void PlaceLookupTest::placesTheTableLacksAreRefusedWithItsRanges() {
    QFETCH(int, page);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, refusal);
    OpenedTable table;
    table.caretAt(2, 0);
    const QString saidBefore = table.said();
    table.script.place = AskedPlace{page, row, column};
    table.form.goToPlaceAction->trigger();

    QCOMPARE(table.script.shown, QStringList{QStringLiteral("Gehe zu Stelle: ") + refusal});
    QVERIFY(!table.form.RE_Ausgabe->textCursor().hasSelection());
    QCOMPARE(table.said(), saidBefore);
}

// With no whole table in the pane, "Gehe zu Stelle" says so before it asks for a place, and Ctrl+L and
// "Prüfcode vorlesen" say so too.
void PlaceLookupTest::withoutAWholeTableEachCommandSaysSo_data() {
    QTest::addColumn<QString>("pane");   // what the pane holds
    QTest::addColumn<QString>("status"); // what the status bar shows of the caret's place

    QTest::newRow("nothing") << "empty"
                             << "";
    QTest::newRow("a note before the table") << "note"
                                             << "keine VULO-Tabelle";
    QTest::newRow("a row cut short") << "cut"
                                     << "keine VULO-Tabelle";
}

void PlaceLookupTest::withoutAWholeTableEachCommandSaysSo() {
    QFETCH(QString, pane);
    QFETCH(QString, status);
    OpenedTable table;
    if (pane == "empty") {
        table.form.RE_Ausgabe->clear();
    } else if (pane == "note") {
        table.caretAt(0, 0);
        table.form.RE_Ausgabe->insertPlainText(QStringLiteral("Notiz\n"));
    } else {
        QTextCursor caret(table.form.RE_Ausgabe->document()->findBlockByNumber(2));
        caret.movePosition(QTextCursor::EndOfBlock);
        caret.deletePreviousChar();
    }
    table.script.place = AskedPlace{1, 1, 1};
    table.form.goToPlaceAction->trigger();
    QCOMPARE(table.script.shown, QStringList{"Fehler: Die Ausgabe enthält keine VULO-Tabelle."});
    QVERIFY2(!table.script.proposedPlace, "the place was asked for all the same");
    QCOMPARE(table.status(), status);
    QCOMPARE(table.checkCodeShown(), QString());
    table.form.sayPlaceAction->trigger();
    QCOMPARE(table.said(), QStringLiteral("Die Ausgabe enthält keine VULO-Tabelle"));
    table.form.sayCheckCodeAction->trigger();
    QCOMPARE(table.said(), QStringLiteral("Die Ausgabe enthält keine VULO-Tabelle"));
}

// The pane's table as it stands is what is answered: a group the user typed over is the group there, and
// its check code is the check code shown.
void PlaceLookupTest::aChangedPaneIsAnsweredAsItStands() {
    OpenedTable table;
    QCOMPARE(table.checkCodeShown(), QStringLiteral("Prüfcode: tjayx zlhio"));
    table.overtype(2, QStringLiteral("zzzzz"));
    table.script.place = AskedPlace{1, 1, 1};
    table.form.goToPlaceAction->trigger();
    QCOMPARE(panereading::markedGroup(*table.form.RE_Ausgabe), QStringLiteral("zzzzz"));
    QCOMPARE(table.said(), QStringLiteral("Seite 1, Zeile 1, Spalte 1: z z z z z"));
    QCOMPARE(table.status(), QStringLiteral("Seite 1, Zeile 1, Spalte 1: zzzzz"));
    // As vulo-table --verify names it for the key file with that group typed over.
    QCOMPARE(table.checkCodeShown(), QStringLiteral("Prüfcode: svbav okhtx"));
}

// Every kind of line the caret can be on, as keyfile names it: the status bar shows it, Ctrl+L says it,
// spelling the group on a row.
void PlaceLookupTest::theStatusBarFollowsTheCaret_data() {
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("said");

    QTest::newRow("the empty line before page 1") << 0 << 0 << "Leerzeile vor Seite 1"
                                                  << "Leerzeile vor Seite 1";
    QTest::newRow("the header of page 1") << 1 << 3 << "Seite 1, Kopfzeile"
                                          << "Seite 1, Kopfzeile";
    QTest::newRow("the first group") << 2 << 0 << "Seite 1, Zeile 1, Spalte 1: aabkj"
                                     << "Seite 1, Zeile 1, Spalte 1: a a b k j";
    QTest::newRow("right after the first group") << 2 << 5 << "Seite 1, Zeile 1, Spalte 1: aabkj"
                                                 << "Seite 1, Zeile 1, Spalte 1: a a b k j";
    QTest::newRow("the end of the first row") << 2 << 59 << "Seite 1, Zeile 1, Spalte 10: bbgll"
                                              << "Seite 1, Zeile 1, Spalte 10: b b g l l";
    QTest::newRow("the empty line before page 2") << 52 << 0 << "Leerzeile vor Seite 2"
                                                  << "Leerzeile vor Seite 2";
    QTest::newRow("the header of page 2") << 53 << 0 << "Seite 2, Kopfzeile"
                                          << "Seite 2, Kopfzeile";
    QTest::newRow("the first group of page 2") << 54 << 2 << "Seite 2, Zeile 1, Spalte 1: bcmxo"
                                               << "Seite 2, Zeile 1, Spalte 1: b c m x o";
    QTest::newRow("the last group") << 519 << 57 << "Seite 10, Zeile 50, Spalte 10: bdykn"
                                    << "Seite 10, Zeile 50, Spalte 10: b d y k n";
    QTest::newRow("after the table") << 520 << 0 << "Leerzeile nach der Tabelle"
                                     << "Leerzeile nach der Tabelle";
}

void PlaceLookupTest::theStatusBarFollowsTheCaret() {
    QFETCH(int, line);
    QFETCH(int, offset);
    QFETCH(QString, shown);
    QFETCH(QString, said);
    OpenedTable table;
    table.caretAt(line, offset);
    QCOMPARE(table.status(), shown);
    QCOMPARE(table.checkCodeShown(), QStringLiteral("Prüfcode: tjayx zlhio"));
    QVERIFY(table.form.statusLine->isVisible());
    table.form.sayPlaceAction->trigger();
    QCOMPARE(table.said(), said);
}

// A screen reader reads the row and the word the caret moves to by itself; the window adds nothing to
// that on a move, but keeps the place in the status bar, where Ctrl+L finds it by key.
void PlaceLookupTest::caretMovesAreShownNotSaid() {
    OpenedTable table;
    table.caretAt(0, 0);
    table.form.RE_Ausgabe->setFocus();
    QTRY_VERIFY(table.form.RE_Ausgabe->hasFocus());
    hearing::HeardEvents heard(table.form);
    QTest::keyClick(table.form.RE_Ausgabe, Qt::Key_Down);
    QTest::keyClick(table.form.RE_Ausgabe, Qt::Key_Down);
    QCOMPARE(table.status(), QStringLiteral("Seite 1, Zeile 1, Spalte 1: aabkj"));
    QTest::keyClick(table.form.RE_Ausgabe, Qt::Key_Right, Qt::ControlModifier);
    QCOMPARE(table.status(), QStringLiteral("Seite 1, Zeile 1, Spalte 2: afdfi"));
    QTest::keyClick(table.form.RE_Ausgabe, Qt::Key_PageDown);
    QCOMPARE(heard.of(QStringLiteral("said")), QStringList{});
    QTest::keyClick(table.form.RE_Ausgabe, Qt::Key_L, Qt::ControlModifier);
    QCOMPARE(heard.of(QStringLiteral("said")).size(), 1);
    QVERIFY2(heard.of(QStringLiteral("said")).front().startsWith(QLatin1String("said Seite 1, Zeile ")),
             qPrintable(heard.of(QStringLiteral("said")).front()));
}

// "Prüfcode vorlesen" says the code with the spelling alphabet, as vulo-table --verify --spell spells it;
// the status bar shows it while the table is there.
void PlaceLookupTest::theCheckCodeIsSpelledOnRequest() {
    OpenedTable table;
    QCOMPARE(table.checkCodeShown(), QStringLiteral("Prüfcode: tjayx zlhio"));
    table.form.sayCheckCodeAction->trigger();
    QCOMPARE(table.said(), QStringLiteral("Prüfcode: t j a y x, z l h i o — Theodor Julius Anton Ypsilon "
                                          "Xanthippe, Zacharias Ludwig Heinrich Ida Otto"));
    table.form.clearAction->trigger();
    QCOMPARE(table.checkCodeShown(), QString());
    QCOMPARE(table.status(), QString());
}

QTEST_MAIN(PlaceLookupTest)
#include "place_lookup_test.moc"
