// The real TForm1 at the keyboard: typed starting groups, the tab order, and where the focus goes after
// generating.
#include "generator/clock_source.h"
#include "generator/code_table.h"
#include "generator/step_random.h"
#include "generator/successor_step.h"
#include "generator/table_text.h"
#include "keyfile/key_file_layout.h"
#include "tests/ui/fake_dialogs.h"
#include "tests/ui/fake_timing.h"
#include "tests/ui/form_reading.h"
#include "tests/ui/hearing.h"
#include "ui/pane/output_pane.h"
#include "ui/speech/accessibility.h"
#include "ui/window/unit1.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <functional>
#include <map>

using namespace vulo::ui;

namespace {

using formreading::displayedGroup;
using formreading::selectedGroup;
using formreading::selectorAt;

QWidget* focused() {
    return QApplication::focusWidget();
}

void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QVERIFY2(focused() != nullptr, "no control has the focus");
    QTest::keyClick(focused(), key, modifiers);
}

struct NamedKey {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};

// Keys by the names the rows use; Enter is the keypad's.
constexpr NamedKey namedKeys[] = {
    {"Tab", Qt::Key_Tab, Qt::NoModifier},       {"BackTab", Qt::Key_Backtab, Qt::ShiftModifier},
    {"Return", Qt::Key_Return, Qt::NoModifier}, {"Enter", Qt::Key_Enter, Qt::KeypadModifier},
    {"Space", Qt::Key_Space, Qt::NoModifier},   {"Backspace", Qt::Key_Backspace, Qt::NoModifier},
    {"Up", Qt::Key_Up, Qt::NoModifier},         {"Down", Qt::Key_Down, Qt::NoModifier},
    {"PageUp", Qt::Key_PageUp, Qt::NoModifier}, {"PageDown", Qt::Key_PageDown, Qt::NoModifier},
    {"Home", Qt::Key_Home, Qt::NoModifier},     {"End", Qt::Key_End, Qt::NoModifier},
};

void performOnly(TForm1& form, const QString& action);

// One step of what a user does. Keys go wherever the focus is, as they do from a real keyboard:
//   click5      click into the edit field of position 5     pane      click into the output pane
//   a name from namedKeys: that key                          accept, generate, clear, restore, check:
//                                                            click that control
//   paste=TEXT  TEXT on the clipboard, then Ctrl+V; "~" stands for a space in TEXT; shiftinsert=TEXT
//               the same with Shift+Insert
//   clock       the clock chosen as the source of the next tables, the focus left where it is
//   anything else: typed character by character into the focused control ("H" is typed with Shift).
// A generate that the action started runs to its end before the next action.
void perform(TForm1& form, const QString& action) {
    performOnly(form, action);
    QVERIFY(waitForGenerateEnd(form));
}

void performOnly(TForm1& form, const QString& action) {
    const auto named = std::ranges::find_if(namedKeys, [&](const NamedKey& k) { return action == k.name; });
    if (named != std::end(namedKeys)) {
        pressKey(named->key, named->modifiers);
    } else if (action.startsWith(QLatin1String("click"))) {
        QLineEdit* field = selectorAt(form, action.mid(5).toInt())->lineEdit();
        QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(4, field->height() / 2));
    } else if (action == QLatin1String("pane")) {
        QTest::mouseClick(form.RE_Ausgabe->viewport(), Qt::LeftButton, {}, QPoint(40, 40));
    } else if (action == QLatin1String("accept")) {
        QTest::mouseClick(form.Bt_Check, Qt::LeftButton);
    } else if (action == QLatin1String("generate")) {
        QTest::mouseClick(form.Bt_compute, Qt::LeftButton);
    } else if (action == QLatin1String("clear")) {
        QTest::mouseClick(form.BT_clear, Qt::LeftButton);
    } else if (action == QLatin1String("restore")) {
        QTest::mouseClick(form.Button1, Qt::LeftButton);
    } else if (action == QLatin1String("check")) {
        QTest::mouseClick(form.CB_CheckVULO, Qt::LeftButton);
    } else if (action == QLatin1String("clock")) {
        chooseClock(form);
    } else if (action.startsWith(QLatin1String("paste=")) ||
               action.startsWith(QLatin1String("shiftinsert="))) {
        const QString text = action.section(QLatin1Char('='), 1);
        QGuiApplication::clipboard()->setText(QString(text).replace(QLatin1Char('~'), QLatin1Char(' ')));
        QVERIFY2(focused() != nullptr, "no control has the focus");
        if (action.startsWith(QLatin1String("paste="))) {
            QTest::keySequence(focused(), QKeySequence::Paste);
        } else {
            QTest::keyClick(focused(), Qt::Key_Insert, Qt::ShiftModifier);
        }
    } else {
        for (const QChar typed : action) {
            QVERIFY2(focused() != nullptr, "no control has the focus");
            // QTest spells only ASCII; an umlaut comes as the key event a German keyboard sends.
            if (typed.unicode() < 0x80) {
                QTest::keyClick(focused(), typed.toLatin1());
            } else {
                QTest::sendKeyEvent(QTest::Click, focused(), Qt::Key(typed.toUpper().unicode()),
                                    QString(typed), Qt::NoModifier);
            }
        }
    }
}

void performAll(TForm1& form, const QString& actions) {
    for (const QString& action : actions.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        perform(form, action);
    }
}

// The first group of a table made from `start` whose first step reads `reading`.
QString firstGroupAt(const QString& start, std::uint32_t reading) {
    vulo::FixedClock clock(reading);
    vulo::TStepRandom random(clock);
    const auto group = vulo::GroupFromText(start.toStdString());
    return QString::fromStdString(vulo::GroupText(vulo::SuccessorStep(*group, random)));
}

// The first group of the pane's last table: the first group on its first row.
QString firstGroupOfLastTable(TForm1& form) {
    const QString text = form.RE_Ausgabe->textWithCrLf();
    const qsizetype table = text.lastIndexOf(QLatin1String("Seite 1\r\n"));
    return table < 0 ? QString() : text.mid(table + 9, 5);
}

QString nameOf(QWidget* widget) {
    return widget == nullptr ? QStringLiteral("(none)") : widget->objectName();
}

} // namespace

class KeyboardTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void typedGroupIsTheGroup_data();
    void typedGroupIsTheGroup();
    void tabWalksTheDesignedOrder_data();
    void tabWalksTheDesignedOrder();
    void noSingleKeyAfterGeneratingHarmsTheTable_data();
    void noSingleKeyAfterGeneratingHarmsTheTable();
    void keysPressTheFocusedControl_data();
    void keysPressTheFocusedControl();
    void everyActionIsHeard_data();
    void everyActionIsHeard();
    void windowLiesWhollyOnASmallScreen();
    void warningSpeaksForItselfWhenShown();
    void outcomeWhereTheFocusStaysIsANotification();
    void paneMenuReadsAsAMenuWithItsEntries();
    void clockIsChosenInThePaneMenuByKeyboard();

private:
    void showActive(TForm1& form);
    vulo::ui::StepSources timing() { return m_clock->timing(); }

    // A fresh clock for each test, standing at midnight but for the generate's waits.
    std::unique_ptr<WaitMovedClock> m_clock;
};

void KeyboardTest::init() {
    m_clock = std::make_unique<WaitMovedClock>(0);
}

void KeyboardTest::showActive(TForm1& form) {
    form.show();
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
}

void KeyboardTest::typedGroupIsTheGroup_data() {
    QTest::addColumn<QString>("actions");
    QTest::addColumn<QString>("displayed"); // what the selectors show, '_' for an empty one; "" unchecked
    QTest::addColumn<QString>("tableFrom"); // the group the last generated table must start from, if any

    // Keys typed where the focus is, with no click into a selector first: at start and after clearing, both
    // of which put the focus into the leftmost selector, and after a restore.
    QTest::newRow("typed at start, accepted with the mouse") << "clock o accept generate"
                                                             << ""
                                                             << "oaaaa";
    QTest::newRow("typed at start, accepted by keys") << "clock o Tab Tab Tab Tab Tab Return generate"
                                                      << ""
                                                      << "oaaaa";
    QTest::newRow("typed after clearing") << "clock clear q accept generate"
                                          << ""
                                          << "qaaaa";
    QTest::newRow("typed after clearing a group picked before")
        << "clock click5 h Tab a clear q accept generate"
        << ""
        << "aaaaa";
    QTest::newRow("typed after a restore, with Shift+Tab back into a selector")
        << "clock click3 k accept clear restore BackTab x accept generate"
        << ""
        << "aakax";

    QTest::newRow("left by Tab") << "click5 h Tab a Tab l Tab l Tab o Tab"
                                 << "hallo"
                                 << "";
    QTest::newRow("left by Shift+Tab") << "click1 o BackTab l BackTab l BackTab a BackTab h BackTab"
                                       << "hallo"
                                       << "";
    QTest::newRow("left by a click elsewhere") << "click5 h click4 a click3 l click2 l click1 o pane"
                                               << "hallo"
                                               << "";
    QTest::newRow("left by Return")
        << "click5 h Return click4 a Return click3 l Return click2 l Return click1 o Return"
        << "hallo"
        << "";
    QTest::newRow("left by pressing accept") << "click5 h Tab a Tab l Tab l Tab o accept"
                                             << "hallo"
                                             << "";
    QTest::newRow("accepted and generated") << "clock click5 h Tab a Tab l Tab l Tab o accept generate"
                                            << ""
                                            << "hallo";
    QTest::newRow("upper case is taken as lower case") << "click5 H Tab A Tab L Tab L Tab O Tab"
                                                       << "hallo"
                                                       << "";
    QTest::newRow("a later letter replaces the first") << "click3 k q Tab"
                                                       << "aaqaa"
                                                       << "";
    QTest::newRow("a digit is refused") << "click3 7 Tab"
                                        << "aaaaa"
                                        << "";
    QTest::newRow("a digit leaves a typed letter") << "click3 k 7 Tab"
                                                   << "aakaa"
                                                   << "";
    QTest::newRow("umlaut and punctuation are refused") << QStringLiteral("click2 ä . - Tab") << "aaaaa"
                                                        << "";
    QTest::newRow("typing right after start") << "click1 z"
                                              << "aaaaz"
                                              << "";
    QTest::newRow("typing a over the start a selects it") << "click4 a Tab"
                                                          << "aaaaa"
                                                          << "";
    QTest::newRow("tabbing through selects nothing") << "click5 Tab Tab Tab Tab Tab"
                                                     << "aaaaa"
                                                     << "";
    QTest::newRow("an emptied field is an empty position") << "click3 k Backspace Tab"
                                                           << "aa_aa"
                                                           << "";
    QTest::newRow("typed after a table, the next table starts there")
        << "clock accept generate click5 h Tab a Tab l Tab l Tab o accept generate"
        << ""
        << "hallo";
    QTest::newRow("typed after a table, shown and selected agree")
        << "accept generate click5 h Tab a Tab l Tab l Tab o Tab"
        << "hallo"
        << "";

    // The keys of a list; a fresh field shows "a" without having it selected.
    QTest::newRow("Down from the start a gives b") << "click3 Down"
                                                   << "aabaa"
                                                   << "";
    QTest::newRow("Down twice") << "click3 Down Down"
                                << "aacaa"
                                << "";
    QTest::newRow("Up from the start a stays at a and selects it") << "click3 Up"
                                                                   << "aaaaa"
                                                                   << "";
    QTest::newRow("Up from a typed letter") << "click3 q Up"
                                            << "aapaa"
                                            << "";
    QTest::newRow("Down stops at z") << "click3 z Down"
                                     << "aazaa"
                                     << "";
    QTest::newRow("Home goes to a") << "click3 q Home"
                                    << "aaaaa"
                                    << "";
    QTest::newRow("End goes to z") << "click3 q End"
                                   << "aazaa"
                                   << "";
    QTest::newRow("PageDown jumps five letters") << "click3 PageDown"
                                                 << "aafaa"
                                                 << "";
    QTest::newRow("PageUp jumps five letters") << "click3 q PageUp"
                                               << "aalaa"
                                               << "";
    QTest::newRow("PageDown stops at z") << "click3 x PageDown"
                                         << "aazaa"
                                         << "";
    QTest::newRow("PageUp stops at a") << "click3 c PageUp"
                                       << "aaaaa"
                                       << "";
    QTest::newRow("Down from an emptied field gives a") << "click3 k Backspace Down"
                                                        << "aaaaa"
                                                        << "";
    QTest::newRow("End from an emptied field gives z") << "click3 k Backspace End"
                                                       << "aazaa"
                                                       << "";
    QTest::newRow("Return in a selector keeps the letter picked by keys") << "click2 Down Down Return"
                                                                          << "aaaca"
                                                                          << "";

    // Pasting with Ctrl+V.
    QTest::newRow("a pasted letter replaces the shown one") << "click3 k paste=q"
                                                            << "aaqaa"
                                                            << "";
    QTest::newRow("a pasted letter into a fresh field") << "click1 paste=Z"
                                                        << "aaaaz"
                                                        << "";
    QTest::newRow("a pasted group fills all five") << "click3 paste=qwert"
                                                   << "qwert"
                                                   << "";
    QTest::newRow("a group pasted with Shift+Insert") << "click4 shiftinsert=hallo"
                                                      << "hallo"
                                                      << "";
    QTest::newRow("a pasted group in capitals with spaces around") << "click1 paste=~QWERT~"
                                                                   << "qwert"
                                                                   << "";
    QTest::newRow("a pasted group replaces typed letters") << "click5 h Tab a Tab paste=qwert"
                                                           << "qwert"
                                                           << "";
    QTest::newRow("a pasted group is the table's start") << "clock click5 paste=hallo accept generate"
                                                         << ""
                                                         << "hallo";
    QTest::newRow("pasted text that is no group changes nothing") << "click3 k paste=qw3rt"
                                                                  << "aakaa"
                                                                  << "";
    QTest::newRow("six letters are no group") << "click3 k paste=qwertz"
                                              << "aakaa"
                                              << "";
    QTest::newRow("a group with a space inside is no group") << "click3 k paste=qw~ert"
                                                             << "aakaa"
                                                             << "";
    QTest::newRow("a pasted umlaut is no letter") << QStringLiteral("click3 k paste=ä") << "aakaa"
                                                  << "";
}

void KeyboardTest::typedGroupIsTheGroup() {
    QFETCH(QString, actions);
    QFETCH(QString, displayed);
    QFETCH(QString, tableFrom);

    DialogScript script; // a table that was never saved is given up for the next one
    script.discardAnswer = DiscardAnswer::Discard;
    TForm1 form(std::make_unique<FakeDialogs>(script), timing());
    showActive(form);
    performAll(form, actions);
    QVERIFY2(formreading::disagreement(form).isEmpty(), qPrintable(formreading::disagreement(form)));
    if (!displayed.isEmpty()) {
        QCOMPARE(displayedGroup(form), displayed);
    }
    if (!tableFrom.isEmpty()) {
        QVERIFY(vulo::keyfile::readKeyFileText(form.RE_Ausgabe->textWithCrLf().toStdString()).wellFormed());
        // The clock moves only when a generate waits, 4,999 times a table, from midnight: the last table's
        // first step reads what the table before it read last.
        const auto tablesBefore = static_cast<std::uint32_t>(actions.count(QLatin1String("generate")) - 1);
        QCOMPARE(firstGroupOfLastTable(form),
                 firstGroupAt(tableFrom, tablesBefore * (vulo::GroupsPerTable - 1)));
        std::array<std::uint8_t, 5> accepted{};
        for (int position = 1; position <= 5; ++position) {
            accepted[static_cast<std::size_t>(position - 1)] =
                static_cast<std::uint8_t>(tableFrom.at(5 - position).unicode() - 'a');
        }
        QCOMPARE(form.session().SavedInitialGroup(), accepted);
    }
}

void KeyboardTest::tabWalksTheDesignedOrder_data() {
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QStringList>("order"); // from "CB_Pos5" on, once round and back to it

    const QStringList selectors{"CB_Pos5", "CB_Pos4", "CB_Pos3", "CB_Pos2", "CB_Pos1"};
    const QStringList rest{"RE_Ausgabe", "Bt_Save", "BT_Print", "Button1", "CB_CheckVULO", "CB_Pos5"};
    QTest::newRow("at start: generate is disabled")
        << "" << selectors + QStringList{"Bt_Check", "BT_clear"} + rest;
    QTest::newRow("after accept") << "accept"
                                  << selectors + QStringList{"Bt_Check", "Bt_compute", "BT_clear"} + rest;
    QTest::newRow("after generating")
        << "accept generate" << selectors + QStringList{"Bt_Check", "BT_clear"} + rest;
    QTest::newRow("check box checked: saving and printing are skipped")
        << "accept generate check" << selectors + QStringList{"Bt_Check", "BT_clear",     "RE_Ausgabe",
                                                              "Button1",  "CB_CheckVULO", "CB_Pos5"};
}

void KeyboardTest::tabWalksTheDesignedOrder() {
    QFETCH(QString, setup);
    QFETCH(QStringList, order);

    TForm1 form({}, timing());
    showActive(form);
    performAll(form, setup);
    const QString paneBefore = form.RE_Ausgabe->textWithCrLf();

    form.CB_Pos5->setFocus(Qt::TabFocusReason);
    QStringList forwards;
    for (qsizetype i = 1; i < order.size(); ++i) {
        pressKey(Qt::Key_Tab);
        forwards << nameOf(focused());
    }
    QCOMPARE(forwards, order.mid(1));

    QStringList backwards;
    for (qsizetype i = 1; i < order.size(); ++i) {
        pressKey(Qt::Key_Backtab, Qt::ShiftModifier);
        backwards << nameOf(focused());
    }
    QStringList reversed(order.crbegin() + 1, order.crend());
    QCOMPARE(backwards, reversed);
    QCOMPARE(form.RE_Ausgabe->textWithCrLf(), paneBefore);
}

void KeyboardTest::noSingleKeyAfterGeneratingHarmsTheTable_data() {
    QTest::addColumn<bool>("checkBoxChecked");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("focusAfter");

    for (const QString key : {"Space", "Return", "x", "Tab"}) {
        QTest::addRow("saving allowed, %s", qPrintable(key)) << false << key << "Bt_Save";
        QTest::addRow("check box checked, %s", qPrintable(key)) << true << key << "CB_CheckVULO";
    }
}

void KeyboardTest::noSingleKeyAfterGeneratingHarmsTheTable() {
    QFETCH(bool, checkBoxChecked);
    QFETCH(QString, key);
    QFETCH(QString, focusAfter);

    DialogScript script; // a save dialog opened by Space is cancelled
    TForm1 form(std::make_unique<FakeDialogs>(script), timing());
    showActive(form);
    if (checkBoxChecked) {
        form.CB_CheckVULO->click();
    }
    // Accept and generate by keyboard alone: accepting brings the focus to "Erzeuge Tabelle".
    form.Bt_Check->setFocus(Qt::TabFocusReason);
    perform(form, QStringLiteral("Space"));
    QCOMPARE(focused(), form.Bt_compute);
    perform(form, QStringLiteral("Space"));
    QCOMPARE(nameOf(focused()), focusAfter);

    const QString table = form.RE_Ausgabe->textWithCrLf();
    const QString group = displayedGroup(form);
    QVERIFY(vulo::keyfile::readKeyFileText(table.toStdString()).wellFormed());
    perform(form, key);
    QCOMPARE(form.RE_Ausgabe->textWithCrLf(), table);
    QCOMPARE(displayedGroup(form), group);
    QCOMPARE(selectedGroup(form), group);
}

void KeyboardTest::keysPressTheFocusedControl_data() {
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("acts");

    struct Control {
        const char* name;
        const char* setup; // what makes the control enabled and its press visible
    };
    const Control controls[] = {
        {"Bt_Check", ""},
        {"Bt_compute", "accept"},
        {"BT_clear", "accept"},
        {"Button1", "click5 c Tab d Tab e Tab f Tab g accept clear"},
        {"Bt_Save", "accept generate"},
        {"BT_Print", "accept generate"},
        {"CB_CheckVULO", ""},
    };
    for (const Control& control : controls) {
        for (const char* key : {"Return", "Enter", "Space"}) {
            // The check box toggles with Space alone; Return and Enter press buttons.
            const bool acts = qstrcmp(control.name, "CB_CheckVULO") != 0 || qstrcmp(key, "Space") == 0;
            QTest::addRow("%s on %s", key, control.name) << control.setup << control.name << key << acts;
        }
    }
}

void KeyboardTest::keysPressTheFocusedControl() {
    QFETCH(QString, setup);
    QFETCH(QString, control);
    QFETCH(QString, key);
    QFETCH(bool, acts);

    QTemporaryDir folder;
    DialogScript script; // the save dialog is cancelled; printing goes to a PDF file where it gets that far
    script.printerAccepted = true;
    script.pdfOutput = folder.filePath(QStringLiteral("printed.pdf"));
    TForm1 form(std::make_unique<FakeDialogs>(script), timing());
    showActive(form);
    performAll(form, setup);
    form.findChild<QWidget*>(control)->setFocus(Qt::TabFocusReason);
    QCOMPARE(nameOf(focused()), control);
    perform(form, key);

    const std::map<QString, std::function<bool()>> pressed{
        {"Bt_Check", [&] { return form.Bt_compute->isEnabled(); }},
        {"Bt_compute",
         [&] {
             const QString pane = form.RE_Ausgabe->textWithCrLf();
             return !pane.isEmpty() && vulo::keyfile::readKeyFileText(pane.toStdString()).wellFormed();
         }},
        {"BT_clear", [&] { return !form.Bt_compute->isEnabled(); }},
        {"Button1", [&] { return displayedGroup(form) == QLatin1String("cdefg"); }},
        {"Bt_Save", [&] { return !script.proposedName.isEmpty(); }},
        // Without a default printer here, printing says so in a box before any dialog.
        {"BT_Print", [&] { return !script.shown.isEmpty() || QFileInfo(script.pdfOutput).size() > 0; }},
        {"CB_CheckVULO", [&] { return form.CB_CheckVULO->isChecked(); }},
    };
    QVERIFY2(pressed.at(control)() == acts,
             qPrintable(QStringLiteral("%1 on %2 %3").arg(key, control, acts ? "did nothing" : "acted")));
}

void KeyboardTest::everyActionIsHeard_data() {
    QTest::addColumn<QString>("actions");
    QTest::addColumn<QString>("focusAfter");
    QTest::addColumn<QString>("said"); // the outcome a screen reader heard last and can read again

    const QString picked = "click5 c Tab d Tab e Tab f Tab g";
    QTest::newRow("accept right after start")
        << "accept"
        << "Bt_compute" << QStringLiteral("Initialfolge a a a a a übernommen");
    QTest::newRow("accept a typed group")
        << picked + " accept"
        << "Bt_compute" << QStringLiteral("Initialfolge c d e f g übernommen");
    QTest::newRow("clear") << "accept clear"
                           << "CB_Pos5" << QStringLiteral("Initialfolge gelöscht");
    QTest::newRow("clear says that the table went with it")
        << "accept generate clear"
        << "CB_Pos5" << QStringLiteral("Initialfolge gelöscht, Ausgabe geleert");
    QTest::newRow("the outcome stays when the focus moves on")
        << "accept clear Tab BackTab"
        << "CB_Pos5" << QStringLiteral("Initialfolge gelöscht");
    QTest::newRow("restore") << picked + " accept clear restore"
                             << "Bt_Check" << QStringLiteral("Initialfolge c d e f g wiederhergestellt");
    QTest::newRow("generate") << "accept generate"
                              << "Bt_Save"
                              << QStringLiteral("Tabelle mit 5000 Gruppen erzeugt, letzte Gruppe b e o i k");
    QTest::newRow("generate while checked")
        << "check accept generate"
        << "CB_CheckVULO" << QStringLiteral("Tabelle mit 5000 Gruppen erzeugt, letzte Gruppe b e o i k");
    QTest::newRow("generate on the clock")
        << "clock accept generate"
        << "Bt_Save" << QStringLiteral("Tabelle mit 5000 Gruppen erzeugt, letzte Gruppe b o k k e");
    QTest::newRow("generate on the clock while checked")
        << "clock check accept generate"
        << "CB_CheckVULO" << QStringLiteral("Tabelle mit 5000 Gruppen erzeugt, letzte Gruppe b o k k e");
    // The warning speaks for itself as a notification (warningSpeaksForItselfWhenShown).
    QTest::newRow("check box checked") << "check"
                                       << "CB_CheckVULO" << QString();
    QTest::newRow("check box unchecked") << "check check"
                                         << "CB_CheckVULO" << QString();
    QTest::newRow("a pasted group") << "click2 paste=qwert"
                                    << "CB_Pos2" << QStringLiteral("Gruppe q w e r t eingefügt");
    QTest::newRow("the outcome is still there after a Tab")
        << "accept Tab"
        << "BT_clear" << QStringLiteral("Initialfolge a a a a a übernommen");
}

void KeyboardTest::everyActionIsHeard() {
    QFETCH(QString, actions);
    QFETCH(QString, focusAfter);
    QFETCH(QString, said);

    DialogScript script; // a table that was never saved is given up when clearing
    script.discardAnswer = DiscardAnswer::Discard;
    TForm1 form(std::make_unique<FakeDialogs>(script), timing());
    showActive(form);
    performAll(form, actions);
    QCOMPARE(nameOf(focused()), focusAfter);
    QCOMPARE(hearing::lastSaid(form), said);
}

// The offscreen screen (800 x 800) is narrower than the designed place needs (414 + 681).
void KeyboardTest::windowLiesWhollyOnASmallScreen() {
    TForm1 form({}, timing());
    const QSize designedSize = form.size();
    // Already before it is first shown, so that it never appears off the screen, with room for a frame.
    QVERIFY2(form.screen()->availableGeometry().contains(form.geometry().marginsAdded(QMargins(8, 32, 8, 8))),
             qPrintable(QStringLiteral("window placed at %1,%2 before it is shown")
                            .arg(form.geometry().x())
                            .arg(form.geometry().y())));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QRect area = form.screen()->availableGeometry();
    QVERIFY2(!area.contains(QRect(QPoint(414, 111), designedSize)),
             "the screen is large enough to prove nothing");
    QVERIFY2(area.contains(form.frameGeometry()),
             qPrintable(QStringLiteral("window at %1,%2 %3x%4 on a screen of %5x%6")
                            .arg(form.frameGeometry().x())
                            .arg(form.frameGeometry().y())
                            .arg(form.frameGeometry().width())
                            .arg(form.frameGeometry().height())
                            .arg(area.width())
                            .arg(area.height())));
    QCOMPARE(form.size(), designedSize);
}

// A screen reader speaks a notification as it appears, wherever the focus is; a changed description of
// the focused check box it would not speak. What Orca says is checked end to end (e2e_screen_reader).
void KeyboardTest::warningSpeaksForItselfWhenShown() {
    TForm1 form({}, timing());
    showActive(form);
    QAccessibleInterface* warning = QAccessible::queryAccessibleInterface(form.Label1);
    QVERIFY(warning != nullptr);
    QCOMPARE(warning->role(), QAccessible::Notification);
    // With what checking means, which "sehr langsam" alone does not say; the eye reads it below the buttons.
    QCOMPARE(
        warning->text(QAccessible::Name),
        QStringLiteral("ACHTUNG sehr langsam! Beim Erzeugen wird die Tabelle auf doppelte Gruppen geprüft."));
    auto* meaning = form.findChild<QLabel*>(QStringLiteral("sequenceCheckMeaning"));
    QVERIFY(meaning != nullptr);
    QVERIFY(!meaning->isVisible());
    form.CB_CheckVULO->click();
    QVERIFY(form.Label1->isVisible());
    QVERIFY(meaning->isVisible());
    QCOMPARE(meaning->text(), QStringLiteral("Beim Erzeugen wird die Tabelle auf doppelte Gruppen geprüft."));
    form.CB_CheckVULO->click();
    QVERIFY(!meaning->isVisible());
}

// An outcome on the control that keeps the focus appears as a notification, spoken at once; it stays,
// for a screen reader to read again, until the next outcome.
void KeyboardTest::outcomeWhereTheFocusStaysIsANotification() {
    TForm1 form({}, timing());
    showActive(form);
    performAll(form, QStringLiteral("click2"));
    QVERIFY(form.findChild<NoticeLabel*>(QStringLiteral("spokenNotice")) == nullptr);
    performAll(form, QStringLiteral("paste=qwert"));
    auto* notice = form.findChild<NoticeLabel*>(QStringLiteral("spokenNotice"));
    QVERIFY(notice != nullptr);
    QVERIFY(notice->isVisible());
    QCOMPARE(notice->text(), QStringLiteral("Gruppe q w e r t eingefügt"));
    QCOMPARE(QAccessible::queryAccessibleInterface(notice)->role(), QAccessible::Notification);
    // Within a status bar, where a screen reader reads it again on request.
    QCOMPARE(QAccessible::queryAccessibleInterface(notice)->parent()->role(), QAccessible::StatusBar);
    performAll(form, QStringLiteral("Tab"));
    QVERIFY(notice->isVisible());
    QCOMPARE(notice->text(), QStringLiteral("Gruppe q w e r t eingefügt"));
    performAll(form, QStringLiteral("accept"));
    QVERIFY(notice->isVisible());
    QCOMPARE(notice->text(), QStringLiteral("Initialfolge q w e r t übernommen"));
}

// Shift+F10 opens the pane's menu, as the menu key does; a screen reader must find it a menu of named
// entries with their shortcuts, not an empty frame.
void KeyboardTest::paneMenuReadsAsAMenuWithItsEntries() {
    TForm1 form({}, timing());
    showActive(form);
    performAll(form, QStringLiteral("pane"));
    pressKey(Qt::Key_F10, Qt::ShiftModifier);
    QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(menu);
    QVERIFY(read != nullptr);
    QCOMPARE(read->role(), QAccessible::PopupMenu);
    QStringList entries;
    for (int i = 0; i < read->childCount(); ++i) {
        QAccessibleInterface* entry = read->child(i);
        if (entry->role() == QAccessible::MenuItem) {
            const QString shortcut = entry->text(QAccessible::Accelerator);
            entries << entry->text(QAccessible::Name) + (shortcut.isEmpty() ? QString() : " " + shortcut);
        }
    }
    const QStringList windowEntries{"Schlüsseldatei öffnen… Ctrl+O",
                                    "Gruppe suchen… Ctrl+F",
                                    "Gehe zu Stelle… Ctrl+G",
                                    "Stelle vorlesen Ctrl+L",
                                    "Prüfcode vorlesen",
                                    "Index speichern…",
                                    "Index drucken…",
                                    "Nachricht verschlüsseln… Ctrl+N",
                                    "Nachricht entschlüsseln… Ctrl+Shift+N"};
    QCOMPARE(entries.mid(entries.size() - windowEntries.size()), windowEntries);
    // Named as the pane, said as a menu as it opens, and the pane's own: a screen reader that found it
    // nobody's child would take it for a menu that is gone.
    QCOMPARE(read->text(QAccessible::Name), QStringLiteral("Ausgabe"));
    QCOMPARE(hearing::lastSaid(form), QStringLiteral("Ausgabe Menü"));
    QAccessibleInterface* pane = read->parent();
    QVERIFY(pane != nullptr);
    QCOMPARE(pane->object(), form.RE_Ausgabe);
    QVERIFY(pane->indexOfChild(read) >= 0);
    QCOMPARE(pane->child(pane->indexOfChild(read))->object(), menu);
    menu->close();
}

// The clock choice is the menu's last entry: Shift+F10, Up until it, Return. It reads as a checkable entry,
// checked once chosen, said as switched on, unchecked in a new window, and the next generate is paced.
void KeyboardTest::clockIsChosenInThePaneMenuByKeyboard() {
    TForm1 form({}, timing());
    showActive(form);
    QVERIFY(!form.clockChoice->isChecked());
    const auto openMenu = [&]() -> QMenu* {
        performAll(form, QStringLiteral("pane"));
        pressKey(Qt::Key_F10, Qt::ShiftModifier);
        return qobject_cast<QMenu*>(QApplication::activePopupWidget());
    };
    const auto readEntry = [](QMenu* menu) -> QAccessibleInterface* {
        QAccessibleInterface* read = QAccessible::queryAccessibleInterface(menu);
        for (int i = 0; read != nullptr && i < read->childCount(); ++i) {
            if (read->child(i)->text(QAccessible::Name) ==
                QStringLiteral("Zufall aus der Uhrzeit (unsicher)")) {
                return read->child(i);
            }
        }
        return nullptr;
    };

    QMenu* menu = openMenu();
    QVERIFY(menu != nullptr);
    QAccessibleInterface* entry = readEntry(menu);
    QVERIFY(entry != nullptr);
    // No role of Qt's says "check menu item"; a check box is spoken with its state.
    QCOMPARE(entry->role(), QAccessible::CheckBox);
    QVERIFY(entry->state().checkable);
    QVERIFY(!entry->state().checked);
    // Up from the first entry goes round to the last; entries that are off are passed on the way.
    for (qsizetype i = 0; i < menu->actions().size() && menu->activeAction() != form.clockChoice; ++i) {
        QTest::keyClick(menu, Qt::Key_Up);
    }
    QCOMPARE(menu->activeAction(), form.clockChoice);
    QTest::keyClick(menu, Qt::Key_Return);
    QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);
    QVERIFY(form.clockChoice->isChecked());
    // The change is sent as the menu closes: it must read with its new state when no menu shows it.
    QVERIFY(QAccessible::queryAccessibleInterface(form.clockChoice)->state().checked);
    // And the window says its new state, since the menu that showed it is gone.
    QCOMPARE(hearing::lastSaid(form), QStringLiteral("Zufall aus der Uhrzeit (unsicher) eingeschaltet"));

    menu = openMenu();
    QVERIFY(menu != nullptr);
    entry = readEntry(menu);
    QVERIFY(entry != nullptr);
    QVERIFY(entry->state().checked);
    QTest::keyClick(menu, Qt::Key_Escape);
    QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);

    // Paced: the clock is waited for once between every two steps.
    performAll(form, QStringLiteral("accept generate"));
    QCOMPARE(m_clock->waits.load(), vulo::GroupsPerTable - 1);
    form.clockChoice->trigger();
    QCOMPARE(hearing::lastSaid(form), QStringLiteral("Zufall aus der Uhrzeit (unsicher) ausgeschaltet"));
    TForm1 next({}, timing());
    QVERIFY(!next.clockChoice->isChecked());
}

QTEST_MAIN(KeyboardTest)
#include "keyboard_test.moc"
