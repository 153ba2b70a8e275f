// The real TForm1 on the offscreen platform: state rules, the step through the selectors and generating.
#include "generator/clock_source.h"
#include "generator/code_table.h"
#include "generator/table_text.h"
#include "keyfile/key_file_layout.h"
#include "tests/support/worked_examples.h"
#include "tests/ui/fake_dialogs.h"
#include "tests/ui/fake_timing.h"
#include "tests/ui/form_reading.h"
#include "ui/pane/output_pane.h"
#include "ui/window/unit1.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace vulo::ui;

namespace {

using formreading::disagreement;
using formreading::displayedGroup;
using formreading::selectedGroup;
using formreading::selectorAt;

void perform(TForm1& form, const QString& action) {
    if (action == "accept") {
        QTest::mouseClick(form.Bt_Check, Qt::LeftButton);
    } else if (action == "clear") {
        QTest::mouseClick(form.BT_clear, Qt::LeftButton);
    } else if (action == "restore") {
        QTest::mouseClick(form.Button1, Qt::LeftButton);
    } else if (action == "generate") {
        QTest::mouseClick(form.Bt_compute, Qt::LeftButton);
        QVERIFY(waitForGenerateEnd(form));
    } else if (action == "check" || action == "uncheck") {
        QTest::mouseClick(form.CB_CheckVULO, Qt::LeftButton);
    } else if (action.startsWith("pick")) { // pick3=k: choose "k" in the list of position 3
        selectorAt(form, action.mid(4, 1).toInt())->setCurrentIndex(action.at(6).unicode() - 'a');
    } else if (action.startsWith("type=")) {
        QTest::keyClicks(form.RE_Ausgabe, action.mid(5));
    } else if (action == "clock") {
        chooseClock(form);
    } else {
        QFAIL(qPrintable("unknown action " + action));
    }
}

} // namespace

class WindowTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void designAsGiven();
    void captionsFitTheirControls();
    void captionsFitWhateverFaceStandsIn_data();
    void captionsFitWhateverFaceStandsIn();
    void draggingInASelectorSelectsNoText();
    void actionSequences_data();
    void actionSequences();
    void stepThroughSelectors_data();
    void stepThroughSelectors();
    void generateGivesTheExactTableText();
    void generateIsFiveThousandSteps_data();
    void generateIsFiveThousandSteps();
    void paneLimitCountsCrLfForTypingAndPasting_data();
    void paneLimitCountsCrLfForTypingAndPasting();
    void paneLimitNeverCutsATable();

private:
    vulo::ui::StepSources timing() { return m_clock->timing(); }

    // A fresh clock for each test, standing at midnight but for the generate's waits.
    std::unique_ptr<WaitMovedClock> m_clock;
    vulo::SteppingClock m_stepping{0, 0};
};

void WindowTest::init() {
    m_clock = std::make_unique<WaitMovedClock>(vulo::worked::Midnight);
}

void WindowTest::designAsGiven() {
    TForm1 form;
    QCOMPARE(form.windowTitle(), QStringLiteral("VULO Substitutionstabelle"));
    QCOMPARE(form.size(), QSize(681, 465));
    // The designed place, 414, 111, lies partly off the offscreen screen, so the window is moved even before
    // it is shown (windowLiesWhollyOnASmallScreen); on a screen with room, e2e_placement_designed finds it
    // there.
    QVERIFY(!form.screen()->availableGeometry().contains(QRect(QPoint(414, 111), form.size())));
    QCOMPARE(form.Bt_Check->text(), QStringLiteral("Prüfe Initialfolge"));
    QCOMPARE(form.Bt_compute->text(), QStringLiteral("Erzeuge Tabelle"));
    QCOMPARE(form.BT_clear->text(), QStringLiteral("Lösche Initialfolge"));
    QCOMPARE(form.Button1->text(), QStringLiteral("Wiederherstellen Initalfolge"));
    QCOMPARE(form.Bt_Save->text(), QStringLiteral("Speicher VULO"));
    QCOMPARE(form.BT_Print->text(), QStringLiteral("Drucke VULO"));
    QCOMPARE(form.CB_CheckVULO->text(), QStringLiteral("Prüfe VULO Folge"));
    QCOMPARE(form.Label1->text(), QStringLiteral("ACHTUNG sehr langsam!"));
    QVERIFY(!form.Bt_Save->icon().isNull());
    QVERIFY(!form.BT_Print->icon().isNull());
    for (int position = 1; position <= 5; ++position) {
        QComboBox* box = selectorAt(form, position);
        QCOMPARE(box->accessibleName(), QStringLiteral("Position %1").arg(position));
        QCOMPARE(box->count(), 26);
        QCOMPARE(box->lineEdit()->maxLength(), 1);
        QCOMPARE(box->geometry(), QRect(16 + 48 * (5 - position), 32, 41, 24));
    }
    QCOMPARE(form.RE_Ausgabe->accessibleName(), QStringLiteral("Ausgabe"));
    QCOMPARE(form.RE_Ausgabe->geometry(), QRect(0, 88, 545, 377));
    QCOMPARE(form.RE_Ausgabe->font().family(), QStringLiteral("Courier"));
    QCOMPARE(form.RE_Ausgabe->font().pointSize(), 10);
    // What stands behind the name: the ten columns line up only in a fixed-pitch face.
    QVERIFY2(QFontInfo(form.RE_Ausgabe->font()).fixedPitch(),
             qPrintable(QFontInfo(form.RE_Ausgabe->font()).family() + QStringLiteral(" is proportional")));
}

void WindowTest::captionsFitTheirControls() {
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QList<QWidget*> captioned{form.Bt_Check, form.Bt_compute, form.BT_clear,    form.Bt_Save,
                                    form.BT_Print, form.Button1,    form.CB_CheckVULO};
    for (QWidget* control : captioned) {
        QVERIFY2(control->sizeHint().width() <= control->width(),
                 qPrintable(QStringLiteral("%1 needs %2 px, has %3")
                                .arg(control->property("text").toString())
                                .arg(control->sizeHint().width())
                                .arg(control->width())));
    }
    const QFontMetrics title(form.GroupBox1->font());
    QVERIFY(title.horizontalAdvance(form.GroupBox1->title()) < form.GroupBox1->width());
    // The warning grows with its text but must stay inside the window, in red.
    form.CB_CheckVULO->click();
    QVERIFY(form.Label1->isVisible());
    QVERIFY(form.Label1->sizeHint().width() <= form.Label1->width());
    QVERIFY(form.Label1->geometry().right() < form.width());
    QCOMPARE(form.Label1->palette().color(form.Label1->foregroundRole()), QColor(Qt::red));
}

// Another system stands another face in for the design's "MS Sans Serif", often a wider one (wine's is a
// bitmap face, fontconfig's usual one is DejaVu Sans): the captions still fit their designed controls.
void WindowTest::captionsFitWhateverFaceStandsIn_data() {
    QTest::addColumn<QString>("face");
    QTest::newRow("DejaVu Sans") << "DejaVu Sans";
    QTest::newRow("DejaVu Serif") << "DejaVu Serif";
    QTest::newRow("Liberation Mono") << "Liberation Mono";
    QTest::newRow("DejaVu Sans Mono") << "DejaVu Sans Mono";
}

void WindowTest::captionsFitWhateverFaceStandsIn() {
    QFETCH(QString, face);
    const QStringList before = QFont::substitutes(QStringLiteral("MS Sans Serif"));
    QFont::removeSubstitutions(QStringLiteral("MS Sans Serif"));
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), face);
    {
        TForm1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(QFontInfo(form.Bt_Check->font()).family(), face);
        for (QWidget* control : QList<QWidget*>{form.Bt_Check, form.Bt_compute, form.BT_clear, form.Bt_Save,
                                                form.BT_Print, form.Button1, form.CB_CheckVULO}) {
            QVERIFY2(control->sizeHint().width() <= control->width(),
                     qPrintable(QStringLiteral("%1 needs %2 px, has %3")
                                    .arg(control->property("text").toString())
                                    .arg(control->sizeHint().width())
                                    .arg(control->width())));
        }
    }
    QFont::removeSubstitutions(QStringLiteral("MS Sans Serif"));
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"), before);
}

void WindowTest::draggingInASelectorSelectsNoText() {
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QLineEdit* field = form.CB_Pos3->lineEdit();
    QTest::keyClick(field, Qt::Key_Q);
    const QPoint start(2, field->height() / 2);
    QTest::mousePress(field, Qt::LeftButton, {}, start);
    QTest::mouseMove(field, start + QPoint(20, 0));
    QTest::mouseRelease(field, Qt::LeftButton, {}, start + QPoint(20, 0));
    QVERIFY(field->selectedText().isEmpty());
    QCOMPARE(displayedGroup(form), QStringLiteral("aaqaa"));
    QCOMPARE(disagreement(form), QString());
}

void WindowTest::actionSequences_data() {
    QTest::addColumn<QString>("actions");
    QTest::addColumn<QString>("shown"); // what the selectors show, '_' for an empty one: the group used
    QTest::addColumn<bool>("checkEnabled");
    QTest::addColumn<bool>("computeEnabled");
    QTest::addColumn<bool>("saveAndPrintEnabled");
    QTest::addColumn<bool>("warningShown");
    QTest::addColumn<QString>("pane"); // "", "table", or typed text followed by "+table"

    const QString picked = "pick5=c pick4=d pick3=e pick2=f pick1=g";
    QTest::newRow("start") << ""
                           << "aaaaa" << true << false << true << false << "";
    QTest::newRow("accept right after start") << "accept"
                                              << "aaaaa" << true << true << true << false << "";
    // The "a" a fresh selector shows counts as shown, picked or not.
    QTest::newRow("accept takes the a a selector shows without a pick")
        << "pick5=c pick4=d pick3=e pick2=f accept"
        << "cdefa" << true << true << true << false << "";
    QTest::newRow("accept a full group") << picked + " accept"
                                         << "cdefg" << true << true << true << false << "";
    QTest::newRow("clear right after start keeps the shown a")
        << "clear"
        << "aaaaa" << true << false << true << false << "";
    QTest::newRow("clear empties a field that had a selection")
        << "pick3=k clear"
        << "aa_aa" << true << false << true << false << "";
    QTest::newRow("clear after picking empties all five, then accept")
        << picked + " clear accept"
        << "aaaaa" << true << true << true << false << "";
    QTest::newRow("clear then restore") << picked + " accept clear restore"
                                        << "cdefg" << true << false << true << false << "";
    QTest::newRow("generate") << "clock accept generate"
                              << "bokke" << true << false << true << false << "table";
    QTest::newRow("second accept clears and continues from the last group")
        << "clock accept generate accept"
        << "bokke" << true << true << true << false << "";
    QTest::newRow("second table") << "clock accept generate accept generate"
                                  << "fohhy" << true << false << true << false << "table";
    QTest::newRow("restore after generate") << "clock " + picked + " accept generate restore"
                                            << "cdefg" << true << false << true << false << "table";
    QTest::newRow("check box checked") << "check"
                                       << "aaaaa" << true << false << false << true << "";
    QTest::newRow("check box unchecked again") << "check uncheck"
                                               << "aaaaa" << true << false << true << false << "";
    QTest::newRow("typed text stays in front of the table")
        << "clock accept type=Notiz generate"
        << "bokke" << true << false << true << false << "Notiz+table";
    QTest::newRow("generate while checked") << "clock check accept generate"
                                            << "bokke" << true << false << false << true << "table";
    // The same states with the system's random source, here the counting bytes.
    QTest::newRow("generate from random bytes") << "accept generate"
                                                << "beoik" << true << false << true << false << "table";
    QTest::newRow("second table from random bytes") << "accept generate accept generate"
                                                    << "ctwsc" << true << false << true << false << "table";
    QTest::newRow("restore after a table from random bytes")
        << picked + " accept generate restore"
        << "cdefg" << true << false << true << false << "table";
}

void WindowTest::actionSequences() {
    QFETCH(QString, actions);
    QFETCH(QString, shown);
    QFETCH(bool, checkEnabled);
    QFETCH(bool, computeEnabled);
    QFETCH(bool, saveAndPrintEnabled);
    QFETCH(bool, warningShown);
    QFETCH(QString, pane);

    DialogScript script; // a table that was never saved is given up for the next one
    script.discardAnswer = DiscardAnswer::Discard;
    TForm1 form(std::make_unique<FakeDialogs>(script), timing());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    for (const QString& action : actions.split(' ', Qt::SkipEmptyParts)) {
        perform(form, action);
    }
    QCOMPARE(displayedGroup(form), shown);
    QVERIFY2(disagreement(form).isEmpty(), qPrintable(disagreement(form)));
    QCOMPARE(form.Bt_Check->isEnabled(), checkEnabled);
    QCOMPARE(form.Bt_compute->isEnabled(), computeEnabled);
    QCOMPARE(form.Bt_Save->isEnabled(), saveAndPrintEnabled);
    QCOMPARE(form.BT_Print->isEnabled(), saveAndPrintEnabled);
    QCOMPARE(form.Label1->isVisible(), warningShown);
    QVERIFY(form.BT_clear->isEnabled() && form.Button1->isEnabled() && form.CB_CheckVULO->isEnabled());
    // Each button shows its command's action, as the action is now.
    const std::pair<QPushButton*, QAction*> faces[] = {
        {form.Bt_Check, form.checkAction},     {form.Bt_compute, form.computeAction},
        {form.BT_clear, form.clearAction},     {form.Button1, form.restoreAction},
        {form.Bt_Save, form.saveAction},       {form.BT_Print, form.printAction},
        {form.cancelButton, form.cancelAction}};
    for (const auto& [button, action] : faces) {
        QCOMPARE(button->text(), action->text());
        QCOMPARE(button->isEnabled(), action->isEnabled());
    }

    const QString text = form.RE_Ausgabe->textWithCrLf();
    if (!pane.endsWith("table")) {
        QCOMPARE(text, pane);
        return;
    }
    const QString typed = pane.chopped(int(std::strlen("table"))).chopped(pane.contains('+') ? 1 : 0);
    QVERIFY(text.startsWith(typed));
    const std::string table = text.mid(typed.size()).toStdString();
    const vulo::keyfile::KeyFileReading check = vulo::keyfile::readKeyFileText(table);
    QVERIFY2(check.wellFormed(), qPrintable(QStringLiteral("bad line %1").arg(check.line)));
    // The last group of the table is what the selectors show afterwards (unless restored).
    if (!actions.endsWith("restore")) {
        QVERIFY(text.endsWith(shown + "\r\n"));
    }
}

void WindowTest::stepThroughSelectors_data() {
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("firstReading");
    QTest::addColumn<int>("tick");
    QTest::addColumn<QStringList>("groups");
    QTest::newRow("noon") << "aaaaa"
                          << "12:00:00.000" << 0 << QStringList{"aabkj", "aadus", "aafeb", "aagok", "aaiyt"};
    // No reading: the counting bytes in place of the system's random source.
    QTest::newRow("random bytes") << "aaaaa" << QString() << 0 << QStringList{"aabbb", "aacbg"};
    QTest::newRow("tick from midnight")
        << "aaaaa"
        << "00:00:00.000" << 1 << QStringList{"aabab", "aadcc", "aaeid", "aajof", "aanoi", "aapsm"};
    QTest::newRow("tick from noon with carries")
        << "zzzzz"
        << "12:00:00.000" << 1
        << QStringList{"zzbji", "zznvs", "zzowd", "zzrkp", "zzucc", "zzxup", "zzzhd", "zbbxs"};
}

void WindowTest::stepThroughSelectors() {
    QFETCH(QString, start);
    QFETCH(QString, firstReading);
    QFETCH(int, tick);
    QFETCH(QStringList, groups);
    const QTime time = QTime::fromString(firstReading, "hh:mm:ss.zzz");
    m_stepping = vulo::SteppingClock(static_cast<std::uint32_t>(time.msecsSinceStartOfDay()),
                                     static_cast<std::uint32_t>(tick));
    TForm1 form({}, {.clock = &m_stepping, .random = countingBytes()});
    if (!firstReading.isEmpty()) {
        chooseClock(form);
    }
    for (int position = 1; position <= 5; ++position) {
        selectorAt(form, position)->setCurrentIndex(start.at(5 - position).unicode() - 'a');
    }
    QStringList seen;
    for (qsizetype i = 0; i < groups.size(); ++i) {
        form.f_VULO();
        seen << displayedGroup(form);
    }
    QCOMPARE(seen, groups);
}

// A clock that stands still but for the generate's waits gives every step the next millisecond: without
// pacing, all 5,000 steps would read midnight and the table would be the one with 26 different groups.
void WindowTest::generateGivesTheExactTableText() {
    TForm1 form({}, timing());
    chooseClock(form);
    form.Bt_CheckClick();
    form.Bt_computeClick();
    QVERIFY(waitForGenerateEnd(form));
    const QString text = form.RE_Ausgabe->textWithCrLf();
    QCOMPARE(text.size(), 30611);
    const QStringList lines = text.split("\r\n");
    QCOMPARE(lines.size(), 521); // 520 lines and the empty rest after the last CR LF
    QCOMPARE(lines.at(0), QString());
    QCOMPARE(lines.at(1), QStringLiteral("Seite 1"));
    QCOMPARE(lines.at(2), QString::fromLatin1(vulo::worked::TickFromMidnightFirstRow));
    QCOMPARE(lines.at(53), QStringLiteral("Seite 2"));
    QCOMPARE(lines.at(519), QString::fromLatin1(vulo::worked::TickFromMidnightLastRow));
    QCOMPARE(displayedGroup(form), QString::fromLatin1(vulo::worked::TickFromMidnightLastGroup));
    QCOMPARE(m_clock->waits.load(), vulo::GroupsPerTable - 1);
}

void WindowTest::generateIsFiveThousandSteps_data() {
    QTest::addColumn<QString>("start"); // '-' leaves a position empty after accepting
    QTest::addColumn<QString>("firstReading");
    QTest::addColumn<int>("tick"); // 0: the clock stands still but for the generate's waits
    QTest::newRow("clock standing still") << "aaaaa"
                                          << "00:00:00.000" << 0;
    QTest::newRow("a reading per step") << "hallo"
                                        << "12:00:00.000" << 1;
    QTest::newRow("readings across midnight") << "zzzzz"
                                              << "23:59:58.000" << 3;
    QTest::newRow("a position emptied after accepting") << "qw-rt"
                                                        << "08:15:00.000" << 2;
    // No reading: every step's draws from the counting bytes in place of the system's random source.
    QTest::newRow("random bytes") << "hallo" << QString() << 0;
    QTest::newRow("random bytes with a position emptied") << "qw-rt" << QString() << 0;
}

// The window sets its selectors once per table, but the table and the last group must be what 5,000 of
// its own steps through the selectors give from the same clock readings or the same random bytes. A clock
// standing still is paced into one millisecond per step.
void WindowTest::generateIsFiveThousandSteps() {
    QFETCH(QString, start);
    QFETCH(QString, firstReading);
    QFETCH(int, tick);
    const auto reading =
        static_cast<std::uint32_t>(QTime::fromString(firstReading, "hh:mm:ss.zzz").msecsSinceStartOfDay());
    auto setStart = [&](TForm1& form) {
        for (int position = 1; position <= 5; ++position) {
            const QChar letter = start.at(5 - position);
            selectorAt(form, position)->setCurrentIndex(letter == '-' ? 0 : letter.unicode() - 'a');
        }
        form.Bt_CheckClick();
        for (int position = 1; position <= 5; ++position) {
            if (start.at(5 - position) == '-') {
                selectorAt(form, position)->setCurrentIndex(-1);
            }
        }
    };

    const bool onTheClock = !firstReading.isEmpty();
    m_stepping = vulo::SteppingClock(reading, static_cast<std::uint32_t>(std::max(tick, 1)));
    TForm1 stepped({}, {.clock = &m_stepping, .random = countingBytes()});
    if (onTheClock) {
        chooseClock(stepped);
    }
    setStart(stepped);
    vulo::GeneratedTable expected;
    vulo::FillTable(expected, [&] {
        stepped.f_VULO();
        return stepped.currentGroup();
    });

    vulo::SteppingClock generateClock(reading, static_cast<std::uint32_t>(tick));
    WaitMovedClock standing(reading);
    TForm1 form({}, tick == 0 ? standing.timing()
                              : vulo::ui::StepSources{&generateClock, &standing, countingBytes()});
    if (onTheClock) {
        chooseClock(form);
    }
    setStart(form);
    form.Bt_computeClick();
    QVERIFY(waitForGenerateEnd(form));
    QCOMPARE(form.RE_Ausgabe->textWithCrLf(), QString::fromLatin1(vulo::RenderTableText(expected.table)));
    QCOMPARE(displayedGroup(form), QString::fromStdString(vulo::GroupText(expected.lastGroup)));
    QVERIFY2(disagreement(form).isEmpty(), qPrintable(disagreement(form)));
}

namespace {

// Text that reads like tables in the pane, exactly `length` characters long as saved (each line break
// counted as CR LF): row lines of ten groups, the last one shortened to fit.
QString tableLikeText(int length) {
    const QString row = QString::fromLatin1(vulo::worked::MidnightFirstRow);
    QString text;
    text.reserve(length);
    int counted = 0;
    while (length - counted > row.size() + 2) {
        text += row + QLatin1Char('\n');
        counted += int(row.size()) + 2;
    }
    return text + (row + QLatin1Char(' ') + row).left(length - counted);
}

} // namespace

void WindowTest::paneLimitCountsCrLfForTypingAndPasting_data() {
    QTest::addColumn<int>("room");     // characters left below the limit before the action, CR LF counted
    QTest::addColumn<int>("selected"); // characters selected at the end of the text before the action
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("added"); // what the action leaves in place of the selection

    QTest::newRow("typing stops at the limit") << 1 << 0 << "type:yz"
                                               << "y";
    QTest::newRow("Return needs room for CR LF") << 1 << 0 << "key:Return"
                                                 << "";
    QTest::newRow("Return fits in two") << 2 << 0 << "key:Return"
                                        << "\n";
    QTest::newRow("typing over a selection at the limit") << 0 << 1 << "type:q"
                                                          << "q";
    QTest::newRow("paste that fits exactly with its CR LF") << 7 << 0 << "paste:abc\nde"
                                                            << "abc\nde";
    QTest::newRow("paste one over through its CR LF") << 6 << 0 << "paste:abc\nde"
                                                      << "";
    QTest::newRow("paste over a selection at the limit") << 0 << 3 << "paste:xyz"
                                                         << "xyz";
}

void WindowTest::paneLimitCountsCrLfForTypingAndPasting() {
    QFETCH(int, room);
    QFETCH(int, selected);
    QFETCH(QString, action);
    QFETCH(QString, added);

    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.Bt_CheckClick();
    const QString before = tableLikeText(OutputPane::MaximumLength - room);
    OutputPane* pane = form.RE_Ausgabe;
    pane->setPlainText(before);
    QCOMPARE(pane->textLength(), OutputPane::MaximumLength - room);
    pane->moveCursor(QTextCursor::End);
    for (int i = 0; i < selected; ++i) {
        pane->moveCursor(QTextCursor::Left, QTextCursor::KeepAnchor);
    }

    const QString argument = action.section(QLatin1Char(':'), 1);
    if (action.startsWith("type:")) {
        QTest::keyClicks(pane, argument);
    } else if (action == "key:Return") {
        QTest::keyClick(pane, Qt::Key_Return);
    } else if (action.startsWith("paste:")) {
        QGuiApplication::clipboard()->setText(argument);
        QTest::keySequence(pane, QKeySequence::Paste);
    } else {
        QFAIL(qPrintable("unknown action " + action));
    }
    QCOMPARE(pane->toPlainText(), before.chopped(selected) + added);
    QCOMPARE(pane->textLength(), OutputPane::MaximumLength - room - selected + int(added.size()) +
                                     int(added.count(QLatin1Char('\n'))));
}

void WindowTest::paneLimitNeverCutsATable() {
    TForm1 form({}, timing());
    form.Bt_CheckClick();
    form.RE_Ausgabe->setPlainText(tableLikeText(OutputPane::MaximumLength));
    form.Bt_computeClick();
    QVERIFY(waitForGenerateEnd(form));
    const QString text = form.RE_Ausgabe->textWithCrLf();
    QCOMPARE(text.size(), OutputPane::MaximumLength + 30611);
    const vulo::keyfile::KeyFileReading check =
        vulo::keyfile::readKeyFileText(text.mid(OutputPane::MaximumLength).toStdString());
    QVERIFY2(check.wellFormed(), qPrintable(QStringLiteral("bad line %1").arg(check.line)));
}

QTEST_MAIN(WindowTest)
#include "window_test.moc"
