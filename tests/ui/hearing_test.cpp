// The window by ear: what a screen reader is told, in which order, and what it can read, on the real
// TForm1 and the toolkit's real boxes and dialogs. What Orca then says is checked end to end
// (e2e_screen_reader).
#include "tests/ui/fake_timing.h"
#include "tests/ui/hearing.h"
#include "ui/dialogs/user_dialogs.h"
#include "ui/pane/output_pane.h"
#include "ui/pane/place_lookup.h"
#include "ui/qt_workarounds/qt_workarounds.h"
#include "ui/speech/accessibility.h"
#include "ui/window/unit1.h"

#include <QAccessible>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>

using namespace vulo::ui;
using hearing::HeardEvents;

namespace {

// Where a generate is held: half way through the table.
constexpr int HeldAtWait = 2500;

// Whether the focus is in `control`: an editable selector's focus rests in its field.
bool focusIn(QWidget* control) {
    QWidget* focused = QApplication::focusWidget();
    return focused != nullptr && (focused == control || control->isAncestorOf(focused));
}

void showActive(TForm1& form) {
    form.show();
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
}

// Types `typed` into the focused control as a keyboard does; an umlaut comes as a German keyboard sends it.
void type(const QString& typed) {
    for (const QChar c : typed) {
        QWidget* focused = QApplication::focusWidget();
        QVERIFY2(focused != nullptr, "no control has the focus");
        if (c.unicode() < 0x80) {
            QTest::keyClick(focused, c.toLatin1());
        } else {
            QTest::sendKeyEvent(QTest::Click, focused, Qt::Key(c.toUpper().unicode()), QString(c),
                                Qt::NoModifier);
        }
    }
}

// Runs `look` on the modal box or dialog once it is open, then closes it with `close`.
void whenModalOpens(const std::function<void(QWidget&)>& look, const std::function<void(QWidget&)>& close) {
    QTimer::singleShot(0, [look, close] {
        QWidget* modal = nullptr;
        QTRY_VERIFY((modal = QApplication::activeModalWidget()) != nullptr);
        look(*modal);
        close(*modal);
    });
}

// Collects, while it lives, what Qt warns of: a text cursor sent out of its text says so.
class Warnings final {
public:
    Warnings() {
        collected().clear();
        m_before = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type == QtWarningMsg) {
                collected() << text;
            }
        });
    }
    ~Warnings() { qInstallMessageHandler(m_before); }
    Q_DISABLE_COPY_MOVE(Warnings)

    static QStringList& collected() {
        static QStringList warnings;
        return warnings;
    }

private:
    QtMessageHandler m_before;
};

// Every answer of a text object at `offset` that a screen reader asks for, one line each, with whether the
// toolkit warned while giving it.
QList<std::pair<QString, bool>> readingsAt(QAccessibleTextInterface& text, int offset) {
    QList<std::pair<QString, bool>> read;
    const std::pair<QAccessible::TextBoundaryType, const char*> boundaries[] = {
        {QAccessible::CharBoundary, "char"},         {QAccessible::WordBoundary, "word"},
        {QAccessible::SentenceBoundary, "sentence"}, {QAccessible::ParagraphBoundary, "paragraph"},
        {QAccessible::LineBoundary, "line"},         {QAccessible::NoBoundary, "all"},
    };
    const Warnings warnings;
    const auto note = [&](const char* call, const char* boundary, const auto& ask) {
        int start = -1;
        int end = -1;
        QString found = ask(&start, &end);
        read.append({QStringLiteral("%1 %2 %3: [%4,%5] \"%6\"")
                         .arg(QLatin1String(call), QLatin1String(boundary))
                         .arg(offset)
                         .arg(start)
                         .arg(end)
                         .arg(found.replace(QLatin1Char('\n'), QLatin1String("\\n"))),
                     !Warnings::collected().isEmpty()});
        Warnings::collected().clear();
    };
    for (const auto& [boundary, name] : boundaries) {
        note("at", name, [&](int* s, int* e) { return text.textAtOffset(offset, boundary, s, e); });
        note("after", name, [&](int* s, int* e) { return text.textAfterOffset(offset, boundary, s, e); });
        note("before", name, [&](int* s, int* e) { return text.textBeforeOffset(offset, boundary, s, e); });
    }
    note("attributes", "", [&](int* s, int* e) { return text.attributes(offset, s, e); });
    note("text", "next", [&](int*, int*) { return text.text(offset, offset + 1); });
    return read;
}

QString heardList(const HeardEvents& heard) {
    return heard.heard().join(QStringLiteral(" | "));
}

// Counts the key presses of one key that arrive at a given control as key presses, which is where the
// accessibility bridge passes a key on to screen readers.
class KeyPressesAt final : public QObject {
public:
    KeyPressesAt(QObject& control, Qt::Key key)
        : m_control(control)
        , m_key(key) {
        qApp->installEventFilter(this);
    }

    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &m_control && event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == m_key) {
            ++count;
        }
        return false;
    }

private:
    QObject& m_control;
    Qt::Key m_key;
};

} // namespace

class HearingTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void checkCodeIsSpelledForTheEar_data();
    void checkCodeIsSpelledForTheEar();
    void boxSpellsTheCheckCodeTheEyeReadsAsWords_data();
    void boxSpellsTheCheckCodeTheEyeReadsAsWords();
    void saveDialogSaysTheProposedNameWhole();
    void fileTypeCaptionLabelsItsList_data();
    void fileTypeCaptionLabelsItsList();
    void typedKeyIsHeardTakenOrRefused_data();
    void typedKeyIsHeardTakenOrRefused();
    void arrivingInASelectorSelectsNothing_data();
    void arrivingInASelectorSelectsNothing();
    void emptySelectorSaysItIsEmpty();
    void outcomeIsHeardBeforeTheMoveItCauses_data();
    void outcomeIsHeardBeforeTheMoveItCauses();
    void stopIsAKeyScreenReadersHearThenTheOutcome_data();
    void stopIsAKeyScreenReadersHearThenTheOutcome();
    void menuEntryReadsWithNameRoleShortcutAndState_data();
    void menuEntryReadsWithNameRoleShortcutAndState();
    void menuOpenedByKeyStartsAtItsFirstEntry_data();
    void menuOpenedByKeyStartsAtItsFirstEntry();
    void paneTextReadsAsQtReadsIt();
    void paneTextAnswersAtItsEndsWithinIt_data();
    void paneTextAnswersAtItsEndsWithinIt();
    void questionBeforeGivingUpATableIsReadAndAnswered_data();
    void questionBeforeGivingUpATableIsReadAndAnswered();
    void placeDialogRefusesWhatIsNoPlaceAndKeepsIt_data();
    void placeDialogRefusesWhatIsNoPlaceAndKeepsIt();

private:
    std::unique_ptr<WaitMovedClock> m_clock;
};

void HearingTest::initTestCase() {
    // As the window does: its own objects are asked before the work-arounds.
    installQtWorkarounds();
    installWindowAccessibility(TForm1::staticMetaObject);
}

void HearingTest::init() {
    m_clock = std::make_unique<WaitMovedClock>(0);
}

void HearingTest::checkCodeIsSpelledForTheEar_data() {
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("spoken");
    QTest::newRow("the box after saving")
        << QStringLiteral("VULO Tabelle wurde gespeichert!\nPrüfcode: gxbwy doqhy")
        << QStringLiteral("VULO Tabelle wurde gespeichert!\nPrüfcode: g x b w y, d o q h y");
    QTest::newRow("the box after opening")
        << QStringLiteral("Schlüsseldatei wurde geöffnet!\nPrüfcode: tjayx zlhio\n5000 Gruppen, 4976 "
                          "verschiedene.\nDatei: „k.VUL“")
        << QStringLiteral("Schlüsseldatei wurde geöffnet!\nPrüfcode: t j a y x, z l h i o\n5000 "
                          "Gruppen, 4976 verschiedene.\nDatei: „k.VUL“");
    QTest::newRow("text that is no table has no code to spell")
        << QStringLiteral(
               "VULO Tabelle wurde gespeichert!\nKein Prüfcode, denn der Text ist keine VULO-Tabelle "
               "(Zeile 1 fehlt).")
        << QStringLiteral(
               "VULO Tabelle wurde gespeichert!\nKein Prüfcode, denn der Text ist keine VULO-Tabelle "
               "(Zeile 1 fehlt).");
    QTest::newRow("other words of five letters stay words")
        << QStringLiteral("VULO Tabelle wurde nicht gespeichert!")
        << QStringLiteral("VULO Tabelle wurde nicht gespeichert!");
}

void HearingTest::checkCodeIsSpelledForTheEar() {
    QFETCH(QString, shown);
    QFETCH(QString, spoken);
    QCOMPARE(spokenForm(shown), spoken);
}

// The box a screen reader reads by its text's name: the code spelled there, as the eye reads it in the box.
void HearingTest::boxSpellsTheCheckCodeTheEyeReadsAsWords_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("heard");
    QTest::newRow("information") << "information"
                                 << QStringLiteral("VULO Tabelle wurde gespeichert!\nPrüfcode: gxbwy doqhy")
                                 << QStringLiteral(
                                        "VULO Tabelle wurde gespeichert!\nPrüfcode: g x b w y, d o q h y");
    QTest::newRow("error without a code")
        << "error" << QStringLiteral("VULO Tabelle wurde nicht gespeichert!")
        << QStringLiteral("VULO Tabelle wurde nicht gespeichert!");
}

void HearingTest::boxSpellsTheCheckCodeTheEyeReadsAsWords() {
    QFETCH(QString, kind);
    QFETCH(QString, text);
    QFETCH(QString, heard);
    QWidget parent;
    QString seen;
    QString read;
    whenModalOpens(
        [&](QWidget& box) {
            auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            QVERIFY(label != nullptr);
            seen = label->text();
            read = QAccessible::queryAccessibleInterface(label)->text(QAccessible::Name);
        },
        [](QWidget& box) { QTest::keyClick(&box, Qt::Key_Return); });
    QtUserDialogs dialogs;
    if (kind == "information") {
        dialogs.showInformation(&parent, text);
    } else {
        dialogs.showError(&parent, text);
    }
    QCOMPARE(seen, text);
    QCOMPARE(read, heard);
}

// The save dialog says the proposed name spelled as it opens, and selects it only once it is the active
// window: a selection there as it appears is read out first, the name as a number.
void HearingTest::saveDialogSaysTheProposedNameWhole() {
    QWidget parent;
    QString description;
    QString selected;
    whenModalOpens(
        [&](QWidget& dialog) {
            description = QAccessible::queryAccessibleInterface(&dialog)->text(QAccessible::Description);
            // Once the dialog is active the name is selected, so that typing replaces it.
            auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QVERIFY(name != nullptr);
            QTRY_VERIFY(dialog.isActiveWindow());
            selected = name->selectedText();
        },
        [](QWidget& dialog) { static_cast<QDialog&>(dialog).reject(); });
    QtUserDialogs dialogs;
    QVERIFY(!dialogs.chooseSaveFileName(&parent, QStringLiteral("16122026.VUL"),
                                        QStringLiteral("Schlüsseldateien (*.VUL)")));
    QCOMPARE(description, QStringLiteral("Vorgeschlagener Name: 1 6 1 2 2 0 2 6 Punkt V U L"));
    QCOMPARE(selected, QStringLiteral("16122026.VUL"));
}

// The file type's caption is the caption of its list, not a loose text read with the dialog's name.
void HearingTest::fileTypeCaptionLabelsItsList_data() {
    QTest::addColumn<bool>("saving");
    QTest::newRow("save dialog") << true;
    QTest::newRow("open dialog") << false;
}

void HearingTest::fileTypeCaptionLabelsItsList() {
    QFETCH(bool, saving);
    QWidget parent;
    QStringList labelled;
    whenModalOpens(
        [&](QWidget& dialog) {
            auto* caption = dialog.findChild<QLabel*>(QStringLiteral("fileTypeLabel"));
            QVERIFY(caption != nullptr);
            const auto relations =
                QAccessible::queryAccessibleInterface(caption)->relations(QAccessible::Labelled);
            for (const auto& [other, relation] : relations) {
                labelled << other->object()->objectName();
            }
        },
        [](QWidget& dialog) { static_cast<QDialog&>(dialog).reject(); });
    QtUserDialogs dialogs;
    const QString filter = QStringLiteral("Schlüsseldateien (*.VUL)");
    QVERIFY(!(saving ? dialogs.chooseSaveFileName(&parent, QStringLiteral("16122026.VUL"), filter)
                     : dialogs.chooseOpenFileName(&parent, filter)));
    QCOMPARE(labelled, QStringList{QStringLiteral("fileTypeCombo")});
}

void HearingTest::typedKeyIsHeardTakenOrRefused_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("heard");
    QTest::addColumn<QString>("shown");
    QTest::newRow("a letter") << "h"
                              << "said h"
                              << "h";
    QTest::newRow("a capital") << "H"
                               << "said h"
                               << "h";
    QTest::newRow("a digit") << "1"
                             << "said 1 abgelehnt, nur Buchstaben a bis z"
                             << "a";
    QTest::newRow("an umlaut") << QStringLiteral("ä")
                               << QStringLiteral("said ä abgelehnt, nur Buchstaben a bis z") << "a";
    QTest::newRow("a space") << " "
                             << "said Leerzeichen abgelehnt, nur Buchstaben a bis z"
                             << "a";
    QTest::newRow("a full stop") << "."
                                 << "said Punkt abgelehnt, nur Buchstaben a bis z"
                                 << "a";
}

void HearingTest::typedKeyIsHeardTakenOrRefused() {
    QFETCH(QString, typed);
    QFETCH(QString, heard);
    QFETCH(QString, shown);
    TForm1 form({}, m_clock->timing());
    showActive(form);
    QVERIFY(focusIn(form.CB_Pos5));
    HeardEvents events(form);
    type(typed);
    QCOMPARE(heardList(events), heard);
    QCOMPARE(form.CB_Pos5->currentText(), shown);
    QCOMPARE(hearing::lastSaid(form), heard.mid(5));
}

// Selected text is read out on arrival ("a selected") and again when typing replaces it ("no longer
// selected"): nothing is selected, whichever way the focus comes.
void HearingTest::arrivingInASelectorSelectsNothing_data() {
    QTest::addColumn<int>("position");
    QTest::addColumn<Qt::Key>("key");
    QTest::newRow("Tab") << 4 << Qt::Key_Tab;
    QTest::newRow("Shift+Tab") << 5 << Qt::Key_Backtab;
}

void HearingTest::arrivingInASelectorSelectsNothing() {
    QFETCH(int, position);
    QFETCH(Qt::Key, key);
    TForm1 form({}, m_clock->timing());
    showActive(form);
    if (key == Qt::Key_Backtab) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QTest::keyClick(QApplication::focusWidget(), key,
                    key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
    QComboBox* arrivedAt = position == 5 ? form.CB_Pos5 : form.CB_Pos4;
    QVERIFY(focusIn(arrivedAt));
    QCOMPARE(arrivedAt->lineEdit()->selectedText(), QString());
}

// An empty selector is read as empty, not by its name a second time.
void HearingTest::emptySelectorSaysItIsEmpty() {
    TForm1 form({}, m_clock->timing());
    showActive(form);
    QAccessibleInterface* selector = QAccessible::queryAccessibleInterface(form.CB_Pos5);
    QAccessibleInterface* field = QAccessible::queryAccessibleInterface(form.CB_Pos5->lineEdit());
    QCOMPARE(selector->text(QAccessible::Value), QStringLiteral("a"));
    QCOMPARE(field->text(QAccessible::Name), QStringLiteral("Position 5"));
    QTest::mouseClick(form.BT_clear, Qt::LeftButton);
    QTest::mouseClick(form.Bt_Check, Qt::LeftButton); // every selector selects "a"
    QTest::mouseClick(form.BT_clear, Qt::LeftButton); // and is emptied
    QCOMPARE(form.CB_Pos5->currentText(), QString());
    QCOMPARE(selector->text(QAccessible::Value), QStringLiteral("leer"));
    QCOMPARE(field->text(QAccessible::Name), QStringLiteral("leer"));
    QCOMPARE(selector->text(QAccessible::Name), QStringLiteral("Position 5"));
    type(QStringLiteral("k"));
    QCOMPARE(selector->text(QAccessible::Value), QStringLiteral("k"));
    QCOMPARE(field->text(QAccessible::Name), QStringLiteral("Position 5"));
}

// A screen reader speaks in the order it is told: the outcome first, then the control the focus moves to,
// so that the outcome is neither kept waiting behind the control's names nor lost with them.
void HearingTest::outcomeIsHeardBeforeTheMoveItCauses_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("heard");
    QTest::newRow("accept") << "Bt_Check"
                            << "said Initialfolge a a a a a übernommen | focus Bt_compute";
    QTest::newRow("clear") << "BT_clear"
                           << "said Initialfolge gelöscht | focus CB_Pos5";
    QTest::newRow("restore") << "Button1"
                             << "said Initialfolge a a a a a wiederhergestellt | focus Bt_Check";
    // From the counting bytes in place of the system's random source.
    QTest::newRow("generate")
        << "Bt_compute"
        << "said Tabelle mit 5000 Gruppen erzeugt, letzte Gruppe b e o i k | focus Bt_Save";
    QTest::newRow("generate on the clock") << "Bt_compute clock"
                                           << "said Tabelle wird erzeugt | focus cancelButton";
}

void HearingTest::outcomeIsHeardBeforeTheMoveItCauses() {
    QFETCH(QString, button);
    QFETCH(QString, heard);
    TForm1 form({}, m_clock->timing());
    showActive(form);
    const auto letGo = qScopeGuard([this] { m_clock->release(); });
    if (button.startsWith("Bt_compute")) {
        if (button.endsWith(" clock")) {
            chooseClock(form);
            m_clock->holdAt(HeldAtWait);
        }
        QTest::mouseClick(form.Bt_Check, Qt::LeftButton);
    }
    auto* pressed = form.findChild<QPushButton*>(button.section(' ', 0, 0));
    pressed->setFocus();
    HeardEvents events(form);
    QTest::keyClick(pressed, Qt::Key_Return);
    QStringList firstTwo;
    for (const QString& entry : events.heard()) {
        if (!entry.startsWith(QLatin1String("progress ")) && firstTwo.size() < 2) {
            firstTwo << entry;
        }
    }
    QVERIFY2(firstTwo.join(QStringLiteral(" | ")) == heard, qPrintable(heardList(events)));
    if (form.generating()) {
        m_clock->release();
        QVERIFY(waitForGenerateEnd(form));
    }
}

// The keys that stop a generate arrive where the focus is as key presses, which screen readers hear and
// which make them stop speaking; then the outcome comes first, and no progress after it.
void HearingTest::stopIsAKeyScreenReadersHearThenTheOutcome_data() {
    QTest::addColumn<Qt::Key>("key");
    QTest::newRow("Escape") << Qt::Key_Escape;
    QTest::newRow("Space on Abbrechen") << Qt::Key_Space;
    QTest::newRow("Return on Abbrechen") << Qt::Key_Return;
}

void HearingTest::stopIsAKeyScreenReadersHearThenTheOutcome() {
    QFETCH(Qt::Key, key);
    TForm1 form({}, m_clock->timing());
    chooseClock(form);
    showActive(form);
    QTest::mouseClick(form.Bt_Check, Qt::LeftButton);
    m_clock->holdAt(HeldAtWait);
    // A failed check must not leave the generate held: the window waits for it when it closes.
    const auto letGo = qScopeGuard([this] { m_clock->release(); });
    QTest::mouseClick(form.Bt_compute, Qt::LeftButton);
    QVERIFY(m_clock->waitUntilHeld());
    QCOMPARE(QApplication::focusWidget(), form.cancelButton);

    HeardEvents events(form);
    KeyPressesAt presses(*form.cancelButton, key);
    QTest::keyClick(form.cancelButton, key);
    QVERIFY(!form.generating());
    QCOMPARE(presses.count, 1);
    // What the generate had reported before the key but the window not yet shown arrives now, and must
    // not be heard.
    m_clock->release();
    QTest::qWait(100);
    QVERIFY2(events.of(QStringLiteral("progress")).isEmpty(), qPrintable(heardList(events)));
    QVERIFY2(events.first() == QStringLiteral("said Erzeugen der Tabelle abgebrochen"),
             qPrintable(heardList(events)));
}

void HearingTest::menuEntryReadsWithNameRoleShortcutAndState_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QKeySequence>("shortcut");
    QTest::addColumn<QString>("kind"); // plain, checkable, checked, exclusive
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("role");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<QString>("keys"); // mnemonic;path;accelerator as the desktop writes them
    QTest::newRow("with a shortcut") << QStringLiteral("Gruppe suchen…") << QKeySequence(Qt::CTRL | Qt::Key_F)
                                     << "plain" << QStringLiteral("Gruppe suchen…")
                                     << int(QAccessible::MenuItem) << false << ";;<Control>f";
    QTest::newRow("Qt's own, its shortcut in its text")
        << QStringLiteral("Einf&ügen\tCtrl+V") << QKeySequence() << "plain" << QStringLiteral("Einfügen")
        << int(QAccessible::MenuItem) << false << QStringLiteral("<Alt>ü;;<Control>v");
    QTest::newRow("checkable, not checked")
        << QStringLiteral("Zufall aus der Uhrzeit (unsicher)") << QKeySequence() << "checkable"
        << QStringLiteral("Zufall aus der Uhrzeit (unsicher)") << int(QAccessible::CheckBox) << false << "";
    QTest::newRow("checkable, checked")
        << QStringLiteral("Zufall aus der Uhrzeit (unsicher)") << QKeySequence() << "checked"
        << QStringLiteral("Zufall aus der Uhrzeit (unsicher)") << int(QAccessible::CheckBox) << true << "";
    QTest::newRow("one of an exclusive group")
        << QStringLiteral("&Uhr") << QKeySequence() << "exclusive" << QStringLiteral("Uhr")
        << int(QAccessible::RadioButton) << true << "<Alt>u;;";
}

void HearingTest::menuEntryReadsWithNameRoleShortcutAndState() {
    QFETCH(QString, text);
    QFETCH(QKeySequence, shortcut);
    QFETCH(QString, kind);
    QFETCH(QString, name);
    QFETCH(int, role);
    QFETCH(bool, checked);
    QFETCH(QString, keys);
    QMenu menu;
    menu.addAction(QStringLiteral("Davor"));
    menu.addSeparator();
    QAction* entry = menu.addAction(text);
    entry->setShortcut(shortcut);
    entry->setCheckable(kind != "plain");
    entry->setChecked(kind == "checked" || kind == "exclusive");
    QActionGroup group(&menu);
    if (kind == "exclusive") {
        group.addAction(entry);
        group.addAction(menu.addAction(QStringLiteral("System")))->setCheckable(true);
    }
    menu.popup(QPoint(10, 10));
    QVERIFY(QTest::qWaitForWindowExposed(&menu));

    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(&menu);
    QAccessibleInterface* item = read->child(2);
    QVERIFY(item != nullptr);
    QCOMPARE(item->object(), entry);
    QCOMPARE(item->text(QAccessible::Name), name);
    QCOMPARE(int(item->role()), role);
    QCOMPARE(bool(item->state().checked), checked);
    QCOMPARE(bool(item->state().checkable), kind != "plain");
    const QStringList bindings =
        item->actionInterface()->keyBindingsForAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(bindings.isEmpty() ? QString() : bindings.constFirst(), keys);
    // The menu knows the entry as its own whatever its role; one it did not know a screen reader would
    // take for gone.
    QCOMPARE(read->indexOfChild(item), 2);
    QCOMPARE(item->parent()->object(), &menu);
    menu.setActiveAction(entry);
    QVERIFY(item->state().focused);
}

void HearingTest::menuOpenedByKeyStartsAtItsFirstEntry_data() {
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("chosen"); // the entry chosen as the menu opens
    // The top entry, though it is off: the keys to an entry are the same whatever is off at the time.
    QTest::newRow("Shift+F10") << "Shift+F10" << QStringLiteral("Undo");
    QTest::newRow("right click") << "click" << QString();
}

void HearingTest::menuOpenedByKeyStartsAtItsFirstEntry() {
    QFETCH(QString, way);
    QFETCH(QString, chosen);
    QGuiApplication::clipboard()->setText(QStringLiteral("x"));
    TForm1 form({}, m_clock->timing());
    showActive(form);
    form.RE_Ausgabe->setPlainText(QStringLiteral("Notiz"));
    form.RE_Ausgabe->setFocus();
    if (way == "click") {
        // The offscreen platform turns no button into a menu; the window system does, for the press.
        QTest::mouseClick(form.RE_Ausgabe->viewport(), Qt::RightButton, {}, QPoint(40, 40));
        QContextMenuEvent byMouse(QContextMenuEvent::Mouse, QPoint(40, 40),
                                  form.RE_Ausgabe->viewport()->mapToGlobal(QPoint(40, 40)));
        QApplication::sendEvent(form.RE_Ausgabe->viewport(), &byMouse);
    } else {
        QTest::keyClick(form.RE_Ausgabe, Qt::Key_F10, Qt::ShiftModifier);
    }
    QMenu* menu = nullptr;
    QTRY_VERIFY((menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr);
    QTest::qWait(50);
    QAccessibleInterface* focused = QAccessible::queryAccessibleInterface(menu)->focusChild();
    QCOMPARE(focused != nullptr ? focused->text(QAccessible::Name) : QString(), chosen);
    menu->close();
}

// Inside its text the pane reads as Qt's own plain text edit reads the same text, wherever Qt gives an
// answer without a warning.
void HearingTest::paneTextReadsAsQtReadsIt() {
    const QString text = QStringLiteral("\nSeite 1\naabbb ccccc\nddddd eeeee\n");
    TForm1 form({}, m_clock->timing());
    form.RE_Ausgabe->setPlainText(text);
    QPlainTextEdit plain;
    plain.setFont(form.RE_Ausgabe->font());
    plain.setPlainText(text);
    QAccessibleTextInterface* ours = QAccessible::queryAccessibleInterface(form.RE_Ausgabe)->textInterface();
    QAccessibleTextInterface* qts = QAccessible::queryAccessibleInterface(&plain)->textInterface();
    QVERIFY(ours != nullptr && qts != nullptr);
    QCOMPARE(ours->characterCount(), int(text.size()));
    QCOMPARE(ours->characterCount(), qts->characterCount());
    int compared = 0;
    for (int offset = 0; offset < qts->characterCount(); ++offset) {
        const QList<std::pair<QString, bool>> ourReadings = readingsAt(*ours, offset);
        const QList<std::pair<QString, bool>> qtReadings = readingsAt(*qts, offset);
        for (qsizetype i = 0; i < qtReadings.size(); ++i) {
            QVERIFY2(!ourReadings.at(i).second, qPrintable(ourReadings.at(i).first));
            if (!qtReadings.at(i).second) {
                QCOMPARE(ourReadings.at(i).first, qtReadings.at(i).first);
                ++compared;
            }
        }
    }
    QVERIFY2(compared > 10 * text.size(),
             qPrintable(QStringLiteral("only %1 readings compared").arg(compared)));
}

// Where a screen reader asks about the place after the last character (Orca's flat review, KP_8, asks
// there as it starts) or before the first, the pane answers within its text, and no text cursor is sent
// beyond it. The pane holds a whole table, 30,091 characters as it shows them, as it does after a generate.
void HearingTest::paneTextAnswersAtItsEndsWithinIt_data() {
    QTest::addColumn<QString>("call");
    // "end" after the last character, "past" one further, "last" on the last character, "start", or -1 and
    // -2 as screen readers give them: the end and the caret.
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("answer"); // "{row}" stands for the table's last row

    const QString nothingAtTheEnd = QStringLiteral("[30091,30091] \"\"");
    QTest::newRow("the place after the last character has no size") << "rect"
                                                                    << "end"
                                                                    << "no size";
    QTest::newRow("nor the place one past it") << "rect"
                                               << "past"
                                               << "no size";
    QTest::newRow("the last character, a line end, has a height") << "rect"
                                                                  << "last"
                                                                  << "a line end";
    QTest::newRow("the character after the last") << "text"
                                                  << "end" << nothingAtTheEnd;
    QTest::newRow("the character one past the end") << "text"
                                                    << "past" << nothingAtTheEnd;
    QTest::newRow("the text from the last character to -1, the end") << "text to the end"
                                                                     << "last"
                                                                     << "[30090,30091] \"\\n\"";
    QTest::newRow("the line at the end") << "at line"
                                         << "end" << nothingAtTheEnd;
    QTest::newRow("the line after the end") << "after line"
                                            << "end" << nothingAtTheEnd;
    QTest::newRow("the line before the end") << "before line"
                                             << "end"
                                             << "[30031,30090] \"{row}\"";
    QTest::newRow("the character after one past the end") << "after char"
                                                          << "past" << nothingAtTheEnd;
    QTest::newRow("all before the end") << "before all"
                                        << "end"
                                        << "[0,0] \"\"";
    QTest::newRow("the character before the start") << "before char"
                                                    << "start"
                                                    << "[0,0] \"\"";
    QTest::newRow("the character before the caret, which a table leaves at the end")
        << "before char"
        << "-2"
        << "[30090,30091] \"\\n\"";
    QTest::newRow("the character at -1, the end") << "at char"
                                                  << "-1" << nothingAtTheEnd;
}

void HearingTest::paneTextAnswersAtItsEndsWithinIt() {
    QFETCH(QString, call);
    QFETCH(QString, where);
    QFETCH(QString, answer);
    TForm1 form({}, m_clock->timing());
    showActive(form);
    QTest::mouseClick(form.Bt_Check, Qt::LeftButton);
    QTest::mouseClick(form.Bt_compute, Qt::LeftButton);
    QVERIFY(waitForGenerateEnd(form));
    const QStringList lines = form.RE_Ausgabe->toPlainText().split(QLatin1Char('\n'));
    answer.replace(QLatin1String("{row}"), lines.at(lines.size() - 2));
    QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(form.RE_Ausgabe)->textInterface();
    const int count = text->characterCount();
    QCOMPARE(count, 30091);
    const std::map<QString, int> offsets{{"end", count}, {"past", count + 1}, {"last", count - 1},
                                         {"start", 0},   {"-1", -1},          {"-2", -2}};
    const int offset = offsets.at(where);

    const Warnings warnings;
    QString read;
    int start = -1;
    int end = -1;
    if (call == "rect") {
        const QRect rect = text->characterRect(offset);
        read = rect.isNull() ? QStringLiteral("no size")
               : rect.width() == 0 && rect.height() > 0
                   ? QStringLiteral("a line end")
                   : QStringLiteral("%1x%2").arg(rect.width()).arg(rect.height());
    } else if (call.startsWith("text")) {
        const int last = call == "text to the end" ? -1 : offset + 1;
        read = text->text(offset, last);
        start = std::clamp(offset, 0, count);
        end = std::clamp(last == -1 ? count : last, 0, count);
    } else {
        const QAccessible::TextBoundaryType boundary = call.endsWith("line")  ? QAccessible::LineBoundary
                                                       : call.endsWith("all") ? QAccessible::NoBoundary
                                                                              : QAccessible::CharBoundary;
        read = call.startsWith("after")    ? text->textAfterOffset(offset, boundary, &start, &end)
               : call.startsWith("before") ? text->textBeforeOffset(offset, boundary, &start, &end)
                                           : text->textAtOffset(offset, boundary, &start, &end);
    }
    if (call != "rect") {
        read = QStringLiteral("[%1,%2] \"%3\"")
                   .arg(start)
                   .arg(end)
                   .arg(read.replace('\n', QLatin1String("\\n")));
    }
    QCOMPARE(Warnings::collected(), QStringList());
    QCOMPARE(read, answer);
}

// The question before a table that was never saved goes, in the toolkit's box: read as it is shown, saving
// the default, Escape keeping the table.
void HearingTest::questionBeforeGivingUpATableIsReadAndAnswered_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("answer");
    QTest::newRow("Return saves") << "Return" << int(DiscardAnswer::Save);
    QTest::newRow("Verwerfen gives it up") << "click Verwerfen" << int(DiscardAnswer::Discard);
    QTest::newRow("Escape keeps it") << "Escape" << int(DiscardAnswer::Cancel);
}

void HearingTest::questionBeforeGivingUpATableIsReadAndAnswered() {
    QFETCH(QString, key);
    QFETCH(int, answer);
    const QString question =
        QStringLiteral("Die erzeugte Tabelle wurde nicht gespeichert. Wollen Sie sie speichern?");
    QWidget parent;
    QString read;
    QStringList buttons;
    whenModalOpens(
        [&](QWidget& box) {
            auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            QVERIFY(label != nullptr);
            read = QAccessible::queryAccessibleInterface(label)->text(QAccessible::Name);
            for (QPushButton* button : box.findChildren<QPushButton*>()) {
                buttons << button->text();
            }
        },
        [key](QWidget& box) {
            if (key == "click Verwerfen") {
                for (QPushButton* button : box.findChildren<QPushButton*>()) {
                    if (button->text() == QStringLiteral("&Verwerfen")) {
                        button->click();
                    }
                }
            } else {
                QTest::keyClick(&box, key == "Return" ? Qt::Key_Return : Qt::Key_Escape);
            }
        });
    QtUserDialogs dialogs;
    QCOMPARE(int(dialogs.askBeforeDiscarding(&parent, question)), answer);
    QCOMPARE(read, question);
    buttons.sort();
    QCOMPARE(buttons, QStringList({"&Speichern", "&Verwerfen", "Abbrechen"}));
}

// "Gehe zu Stelle" typed into by keys: a field emptied or holding what is no number is refused whole, in
// the dialog, which stays open with what was typed and the refused field focused, and the refusal is heard
// before that field is; mended there, the place is taken.
void HearingTest::placeDialogRefusesWhatIsNoPlaceAndKeepsIt_data() {
    QTest::addColumn<int>("field");     // the field typed into: 0 Seite, 1 Zeile, 2 Spalte
    QTest::addColumn<QString>("typed"); // replacing what the field showed
    QTest::addColumn<QString>("refusal");
    const QString ranges = QStringLiteral(
        "; die Tabelle hat die Seiten 1 bis 10, die Zeilen 1 bis 50 und die Spalten 1 bis 10.");

    QTest::newRow("Seite emptied") << 0 << QString() << "Seite fehlt" + ranges;
    QTest::newRow("Zeile -1") << 1 << "-1"
                              << "„-1“ ist keine Zahl für die Zeile" + ranges;
    QTest::newRow("Spalte abc") << 2 << "abc"
                                << "„abc“ ist keine Zahl für die Spalte" + ranges;
    QTest::newRow("Seite 2147483648") << 0 << "2147483648"
                                      << "Seite 2147483648 gibt es nicht" + ranges;
    QTest::newRow("Zeile 51") << 1 << "51"
                              << "Zeile 51 gibt es nicht" + ranges;
}

void HearingTest::placeDialogRefusesWhatIsNoPlaceAndKeepsIt() {
    QFETCH(int, field);
    QFETCH(QString, typed);
    QFETCH(QString, refusal);
    QWidget parent;
    QString shown;
    QString heard;
    QString focused;
    QString kept;
    bool stillOpen = false;
    whenModalOpens(
        [&](QWidget& dialog) {
            QApplication::setActiveWindow(&dialog);
            QTRY_VERIFY(dialog.isActiveWindow());
            const QList<QLineEdit*> fields = dialog.findChildren<QLineEdit*>();
            QCOMPARE(fields.size(), 3);
            for (int i = 0; i < field; ++i) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            }
            QLineEdit* target = fields.at(field);
            QCOMPARE(QApplication::focusWidget(), target);
            QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(target, Qt::Key_Backspace);
            QTest::keyClicks(target, typed);
            HeardEvents events(dialog);
            QTest::keyClick(target, Qt::Key_Return);
            stillOpen = dialog.isVisible();
            for (QLabel* label : dialog.findChildren<QLabel*>()) {
                if (label->text().contains(QLatin1String("die Tabelle hat"))) {
                    shown = label->text();
                }
            }
            heard = events.first();
            focused = QApplication::focusWidget() != nullptr ? QApplication::focusWidget()->accessibleName()
                                                             : QStringLiteral("<nothing>");
            kept = target->text();
            // Mended where it stands: the first digit typed replaces what was refused.
            QTest::keyClick(target, Qt::Key_2);
            QTest::keyClick(target, Qt::Key_Return);
        },
        [](QWidget& dialog) {
            if (dialog.isVisible()) {
                static_cast<QDialog&>(dialog).reject();
            }
        });
    QtUserDialogs dialogs;
    const std::optional<AskedPlace> asked = dialogs.askPlace(&parent, AskedPlace{3, 12, 4}, placeRefusal);

    QVERIFY2(stillOpen, "the dialog closed on a refusal");
    QCOMPARE(shown, refusal);
    QCOMPARE(heard, QStringLiteral("said ") + refusal);
    QCOMPARE(focused, QStringList({"Seite", "Zeile", "Spalte"}).at(field));
    QCOMPARE(kept, typed);
    QVERIFY2(asked.has_value(), "the mended place was not taken");
    const std::array<int, 3> expected{field == 0 ? 2 : 3, field == 1 ? 2 : 12, field == 2 ? 2 : 4};
    QCOMPARE((std::array<int, 3>{asked->page, asked->row, asked->column}), expected);
}

QTEST_MAIN(HearingTest)
#include "hearing_test.moc"
