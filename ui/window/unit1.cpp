// The main window: its design, its actions, and the handlers that send them to the window's session.
#include "ui/window/unit1.h"

#include "keyfile/messages.h"
#include "ui/controls/action_button.h"
#include "ui/controls/generate_panel.h"
#include "ui/controls/letter_selector.h"
#include "ui/controls/sequence_warning.h"
#include "ui/controls/status_line.h"
#include "ui/controls/window_key.h"
#include "ui/files/file_names.h"
#include "ui/files/held_save.h"
#include "ui/files/index_actions.h"
#include "ui/files/key_file_open.h"
#include "ui/files/key_file_save.h"
#include "ui/message/message_actions.h"
#include "ui/pane/group_finder.h"
#include "ui/pane/output_pane.h"
#include "ui/pane/place_lookup.h"
#include "ui/pane/table_font.h"
#include "ui/printing/table_printing.h"
#include "ui/qt_workarounds/qt_workarounds.h"
#include "ui/qt_workarounds/silent_selectors.h"
#include "ui/session/paced_generate.h"
#include "ui/speech/accessibility.h"
#include "ui/window/screen_fit.h"
#include "ui/window/window_face.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDate>
#include <QDropEvent>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace vulo::ui {

TForm1::TForm1(std::unique_ptr<UserDialogs> dialogs, StepSources sources, vulo::platform::System system,
               QWidget* parent)
    : QWidget(parent)
    , m_dialogs(dialogs ? std::move(dialogs) : std::make_unique<QtUserDialogs>())
    , m_system(system)
    , m_generate(new PacedGenerate(sources, this)) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("VULO Substitutionstabelle"));
    giveDesignedFace(*this);

    // The window's own accessible objects are asked before the work-arounds, which Qt asks in the reverse
    // order of their installation.
    installQtWorkarounds();
    installWindowAccessibility(staticMetaObject);

    // A child from the start, so that the controls on it are made in the window's font.
    m_canvas = new QWidget(this);
    createSelectors();
    createButtons();
    createPaneAndOptions();
    m_session = std::make_unique<TableSession>(*RE_Ausgabe, std::move(sources));
    m_held = std::make_unique<HeldSave>(*this, *m_session, [this](QWidget* next) { showState(next); });
    createGeneratePanel();
    createPartnerTools();
    createActions();
    connectHandlers();
    setTabOrder();
    showState();
    // Once the buttons carry their actions' captions.
    fitCaptions(*this, {Bt_Check, Bt_compute, BT_clear, Bt_Save, BT_Print, Button1, CB_CheckVULO});
    fitAroundCanvas(*this, *m_canvas, QPoint(414, 111));
}

TForm1::~TForm1() = default;

// Closing ends the program at once: a running generate is stopped, not waited for. A table that was never
// saved is asked about first; kept, the window stays open. A running save ends first (or is stopped in its
// own box), and the window then closes as asked.
void TForm1::closeEvent(QCloseEvent* event) {
    if (m_held->deferClose() || (!generating() && !mayGiveUpTable())) {
        event->ignore();
        return;
    }
    if (generating()) {
        m_generate->stop();
        m_session->generatingStopped();
    }
    QWidget::closeEvent(event);
}

void TForm1::createSelectors() {
    GroupBox1 = new QGroupBox(QStringLiteral("Buchstabenstartfolge / Initialfolge"), m_canvas);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(0, 0, 281, 73);
    QFont boxFont(QStringLiteral("MS Sans Serif"), 10);
    boxFont.setBold(true);
    GroupBox1->setFont(boxFont);

    QComboBox** selectors[] = {&CB_Pos5, &CB_Pos4, &CB_Pos3, &CB_Pos2, &CB_Pos1};
    for (int i = 0; i < 5; ++i) {
        auto* box = new LetterSelector(5 - i, GroupBox1);
        box->setGeometry(16 + 48 * i, 32, 41, 24);
        *selectors[i] = box;
        connect(box, &LetterSelector::letterChosen, this,
                [this, box](int letter) { takeLetter(box, letter); });
        connect(box, &LetterSelector::groupPasted, this,
                [this, box](const vulo::TCodeGroup& group) { takePastedGroup(box, group); });
    }
}

void TForm1::createButtons() {
    Bt_Check = makeDesignedButton(m_canvas, "Bt_Check", {296, 8, 113, 25});
    Bt_compute = makeDesignedButton(m_canvas, "Bt_compute", {296, 48, 113, 25});
    BT_clear = makeDesignedButton(m_canvas, "BT_clear", {424, 48, 113, 25});
    Bt_Save = makeDesignedButton(m_canvas, "Bt_Save", {552, 144, 129, 25});
    Bt_Save->setLayoutDirection(Qt::RightToLeft); // picture right of the caption
    BT_Print = makeDesignedButton(m_canvas, "BT_Print", {552, 176, 129, 25});
    BT_Print->setLayoutDirection(Qt::RightToLeft);
    Button1 = makeDesignedButton(m_canvas, "Button1", {424, 8, 153, 25});
}

void TForm1::createPaneAndOptions() {
    RE_Ausgabe = new OutputPane(m_canvas);
    RE_Ausgabe->setObjectName(QStringLiteral("RE_Ausgabe"));
    RE_Ausgabe->setAccessibleName(QStringLiteral("Ausgabe"));
    RE_Ausgabe->setGeometry(0, 88, 545, 377);
    RE_Ausgabe->setFont(tableFont());

    CB_CheckVULO = new QCheckBox(QStringLiteral("Prüfe VULO Folge"), m_canvas);
    CB_CheckVULO->setObjectName(QStringLiteral("CB_CheckVULO"));
    CB_CheckVULO->setGeometry(552, 88, 121, 17);

    Label1 = makeSequenceWarning(m_canvas);
}

void TForm1::createGeneratePanel() {
    auto* panel = new GeneratePanel(m_canvas);
    generatePanel = panel;
    generateProgress = panel->progress;
    cancelButton = panel->cancel;
    // Escape stops a generate wherever the focus is; at other times it means nothing to the window.
    m_escape = new WindowKey(QKeySequence(Qt::Key_Escape), *this);
}

// What the partner who receives a key file needs: opening it, finding the groups of a message and places
// in it, its index. None of it changes the designed controls; the finder and the status bar stand in the
// free space below the buttons.
void TForm1::createPartnerTools() {
    groupFinder = new GroupFinder(*RE_Ausgabe, m_canvas);
    groupFinder->setGeometry(552, 216, 129, 177);
    statusLine = new StatusLine(m_canvas);
    statusLine->setGeometry(552, 396, 129, 69);
    m_places = new PlaceLookup(*this, *m_dialogs, *RE_Ausgabe, *statusLine);
    m_index = std::make_unique<IndexActions>(*this, *m_dialogs, *RE_Ausgabe, m_places->table(), m_system);
    m_messages = std::make_unique<MessageActions>(
        *this, *m_dialogs, *RE_Ausgabe, m_places->table(), [this] { return m_index->keyFilesOfTable(); },
        m_system);
    setAcceptDrops(true);
}

void TForm1::createActions() {
    auto make = [this](Command command, const QString& text, QPushButton* button = nullptr) {
        auto* action = new QAction(text, this);
        m_actions[static_cast<std::size_t>(command)] = {command, action};
        if (button != nullptr) {
            showAction(*button, *action);
        }
        return action;
    };
    checkAction = make(Command::Check, QStringLiteral("Prüfe Initialfolge"), Bt_Check);
    computeAction = make(Command::Compute, QStringLiteral("Erzeuge Tabelle"), Bt_compute);
    clearAction = make(Command::Clear, QStringLiteral("Lösche Initialfolge"), BT_clear);
    restoreAction = make(Command::Restore, QStringLiteral("Wiederherstellen Initalfolge"), Button1);
    saveAction = make(Command::Save, QStringLiteral("Speicher VULO"));
    saveAction->setIcon(savePicture());
    showAction(*Bt_Save, *saveAction);
    printAction = make(Command::Print, QStringLiteral("Drucke VULO"));
    printAction->setIcon(printPicture());
    showAction(*BT_Print, *printAction);
    cancelAction = make(Command::Cancel, QStringLiteral("Abbrechen"), cancelButton);
    createMenuActions(make);
}

// On the window, their shortcuts work wherever the focus is; in the pane's context menu, a screen reader
// finds the entries by name.
void TForm1::createMenuActions(const std::function<QAction*(Command, const QString&)>& make) {
    openKeyFileAction = make(Command::Open, QStringLiteral("Schlüsseldatei öffnen…"));
    openKeyFileAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    findGroupAction = make(Command::Find, QStringLiteral("Gruppe suchen…"));
    findGroupAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    goToPlaceAction = make(Command::GoToPlace, QStringLiteral("Gehe zu Stelle…"));
    goToPlaceAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    // Its key is a window key, not a shortcut, and the menu shows it after the words.
    sayPlaceAction =
        make(Command::SayPlace, QStringLiteral("Stelle vorlesen\t") +
                                    QKeySequence(Qt::CTRL | Qt::Key_L).toString(QKeySequence::NativeText));
    sayCheckCodeAction = make(Command::SayCheckCode, QStringLiteral("Prüfcode vorlesen"));
    saveIndexAction = make(Command::SaveIndex, QStringLiteral("Index speichern…"));
    printIndexAction = make(Command::PrintIndex, QStringLiteral("Index drucken…"));
    // N for "Nachricht": no key the pane or its menu already takes.
    encodeMessageAction = make(Command::EncodeMessage, QStringLiteral("Nachricht verschlüsseln…"));
    encodeMessageAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    decodeMessageAction = make(Command::DecodeMessage, QStringLiteral("Nachricht entschlüsseln…"));
    decodeMessageAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N));
    // The window keeps no settings: every start is with the system's random source.
    clockChoice = make(Command::ClockChoice, QStringLiteral("Zufall aus der Uhrzeit (unsicher)"));
    clockChoice->setCheckable(true);
    const QList<QAction*> inTheMenu{
        openKeyFileAction, findGroupAction,  goToPlaceAction,     sayPlaceAction,      sayCheckCodeAction,
        saveIndexAction,   printIndexAction, encodeMessageAction, decodeMessageAction, clockChoice};
    addActions(inTheMenu);
    RE_Ausgabe->setMenuActions(inTheMenu);
    sayWhenChecked(inTheMenu);
    sayStateWhenToggled(*clockChoice, *this);
}

void TForm1::connectHandlers() {
    connect(checkAction, &QAction::triggered, this, &TForm1::Bt_CheckClick);
    connect(computeAction, &QAction::triggered, this, &TForm1::Bt_computeClick);
    connect(clearAction, &QAction::triggered, this, &TForm1::BT_clearClick);
    connect(restoreAction, &QAction::triggered, this, &TForm1::Button1Click);
    connect(saveAction, &QAction::triggered, this, &TForm1::Bt_SaveClick);
    connect(printAction, &QAction::triggered, this, &TForm1::BT_PrintClick);
    connect(cancelAction, &QAction::triggered, this, &TForm1::cancelGenerating);
    connect(m_escape, &WindowKey::activated, cancelAction, &QAction::trigger);
    connect(openKeyFileAction, &QAction::triggered, this, &TForm1::chooseKeyFileToOpen);
    connect(findGroupAction, &QAction::triggered, this, &TForm1::showGroupFinder);
    m_places->takeActions(*goToPlaceAction, *sayPlaceAction, *sayCheckCodeAction);
    m_index->takeActions(*saveIndexAction, *printIndexAction, *m_held);
    m_messages->takeActions(*encodeMessageAction, *decodeMessageAction, *m_held);
    // An index is offered for a table nobody changed: typing in the pane may take it away or give it back.
    connect(RE_Ausgabe, &QPlainTextEdit::textChanged, this, [this] {
        enableAsTheSessionSays(true);
        enableAsTheSessionSays(false);
    });
    connect(clockChoice, &QAction::triggered, this,
            [this](bool chosen) { m_session->setClockChosen(chosen); });
    connect(CB_CheckVULO, &QCheckBox::clicked, this, &TForm1::CB_CheckVULOClick);
    connect(m_generate, &PacedGenerate::progressed, generateProgress, &QProgressBar::setValue);
    connect(m_generate, &PacedGenerate::finished, this, &TForm1::showPacedTable);
    connect(RE_Ausgabe, &OutputPane::fileDropped, this, &TForm1::openKeyFile);
}

void TForm1::setTabOrder() {
    QWidget* const order[] = {CB_Pos5,  CB_Pos4,    CB_Pos3, CB_Pos2,  CB_Pos1, Bt_Check,    Bt_compute,
                              BT_clear, RE_Ausgabe, Bt_Save, BT_Print, Button1, CB_CheckVULO};
    for (std::size_t i = 0; i + 1 < std::size(order); ++i) {
        QWidget::setTabOrder(order[i], order[i + 1]);
    }
    Label1->setFocusPolicy(Qt::NoFocus);
}

LetterSelector* TForm1::selector(int position) const {
    QComboBox* const byPosition[] = {CB_Pos1, CB_Pos2, CB_Pos3, CB_Pos4, CB_Pos5};
    return static_cast<LetterSelector*>(byPosition[position - 1]);
}

void TForm1::showState(QWidget* next, const QString& said) {
    showGroup();
    enableAsTheSessionSays(true);
    if (next != nullptr) {
        announceAndFocus(next, said);
    }
    enableAsTheSessionSays(false);
    CB_CheckVULO->setChecked(m_session->sequenceCheck());
    // The red warning speaks for itself as it appears.
    Label1->setVisible(m_session->sequenceCheck());
    clockChoice->setChecked(m_session->clockChosen());
}

// While a table is made only the way out is usable: half a table can never be saved or printed, and
// nothing changes under the generate.
void TForm1::enableAsTheSessionSays(bool enabling) {
    for (const auto& [command, action] : m_actions) {
        if (m_session->may(command) == enabling) {
            action->setEnabled(enabling);
        }
    }
    m_escape->setEnabled(m_session->may(Command::Cancel));
    if (m_session->takesInput() == enabling) {
        // Each part of a selector, its list included, would tell screen readers of its state on its own.
        const SilentSelectors silent;
        for (QWidget* input :
             std::initializer_list<QWidget*>{GroupBox1, RE_Ausgabe, CB_CheckVULO, groupFinder}) {
            input->setEnabled(enabling);
        }
    }
}

void TForm1::showGroup() {
    const vulo::TCodeGroup& group = m_session->group();
    if (m_userSetting != nullptr) {
        m_userSetting->showLetter(group.at(m_userSetting->position()));
    }
    const SilentSelectors silent;
    for (int position = vulo::GroupLength; position >= 1; --position) {
        selector(position)->showLetter(group.at(position));
    }
}

void TForm1::takeLetter(LetterSelector* box, int letter) {
    m_userSetting = box;
    m_session->setLetter(box->position(), letter);
    showGroup();
    m_userSetting = nullptr;
}

void TForm1::takePastedGroup(LetterSelector* box, const vulo::TCodeGroup& group) {
    m_session->setGroup(group);
    showState(box, QStringLiteral("Gruppe %1 eingefügt").arg(spelledGroup(group)));
}

bool TForm1::mayGiveUpTable() {
    if (!m_session->unsavedTable()) {
        return true;
    }
    switch (m_dialogs->askBeforeDiscarding(
        this, QStringLiteral("Die erzeugte Tabelle wurde nicht gespeichert. Wollen Sie sie speichern?"))) {
    case DiscardAnswer::Save:
        // The question is about the table made: a key pressed in the pane since must not be what is kept.
        return saveTable(RE_Ausgabe->givenTable().isEmpty() ? RE_Ausgabe->textWithCrLf()
                                                            : RE_Ausgabe->givenTableWithCrLf());
    case DiscardAnswer::Discard:
        return true;
    case DiscardAnswer::Cancel:
        break;
    }
    return false;
}

void TForm1::Bt_CheckClick() {
    if (mayGiveUpTable()) {
        const vulo::TCodeGroup accepted = m_session->accept();
        showState(Bt_compute, QStringLiteral("Initialfolge %1 übernommen").arg(spelledGroup(accepted)));
    }
}

void TForm1::BT_clearClick() {
    if (mayGiveUpTable()) {
        const bool paneHadText = m_session->clear();
        // Clearing takes the pane's table with it; a listener must not think the table is still there.
        showState(CB_Pos5, paneHadText ? QStringLiteral("Initialfolge gelöscht, Ausgabe geleert")
                                       : QStringLiteral("Initialfolge gelöscht"));
    }
}

void TForm1::Button1Click() {
    const vulo::TCodeGroup saved = m_session->restore();
    showState(Bt_Check, QStringLiteral("Initialfolge %1 wiederhergestellt").arg(spelledGroup(saved)));
}

void TForm1::CB_CheckVULOClick() {
    m_session->setSequenceCheck(CB_CheckVULO->isChecked());
    showState(CB_CheckVULO);
}

void TForm1::f_VULO() {
    if (m_session->step() == 0) {
        showGroup();
    }
}

QWidget* TForm1::focusAfterGenerating() const {
    return m_session->sequenceCheck() ? static_cast<QWidget*>(CB_CheckVULO) : Bt_Save;
}

void TForm1::Bt_computeClick() {
    if (generating()) {
        return;
    }
    if (m_session->clockChosen()) {
        generateOnTheClock();
        return;
    }
    // At once, on the window's thread: the table is there before a progress bar could be seen, and the
    // window moves on exactly as after a paced generate.
    const DrawnTable drawn = m_session->drawTable();
    if (!drawn.table) {
        m_dialogs->showError(this, noTableText(drawn.error));
        return;
    }
    showTable(*drawn.table);
    Q_EMIT generateEnded();
}

// The steps run on values with the window's clock, as f_VULO's would, but each waits for a millisecond of
// its own; the selectors are set once, to the last group, when the table is complete.
void TForm1::generateOnTheClock() {
    generateProgress->setValue(0);
    generatePanel->raise();
    generatePanel->show();
    m_session->generatingStarted();
    // The move says that the table is being made.
    showState(cancelButton, QStringLiteral("Tabelle wird erzeugt"));
    m_generate->start(m_session->group());
}

void TForm1::showPacedTable() {
    const vulo::GeneratedTable generated = m_generate->takeTable();
    m_session->generatingStopped();
    showTable(generated);
    generatePanel->hide();
    Q_EMIT generateEnded();
}

void TForm1::showTable(const vulo::GeneratedTable& generated) {
    // Saving is the natural next step, and no single key there harms the new table: the focus must not
    // fall to "Lösche Initialfolge", where one Space would clear it. It arrives, with the outcome, before
    // the table does and before "Erzeuge Tabelle" is disabled, so that it never passes through the control
    // after it, which a screen reader would say.
    showState(focusAfterGenerating(), QStringLiteral("Tabelle mit %1 Gruppen erzeugt, letzte Gruppe %2")
                                          .arg(vulo::GroupsPerTable)
                                          .arg(spelledGroup(generated.lastGroup)));
    m_session->tableGenerated(generated);
    showState();
}

void TForm1::cancelGenerating() {
    if (!generating()) {
        return;
    }
    m_generate->stop();
    m_session->generatingStopped();
    showState(Bt_compute, QStringLiteral("Erzeugen der Tabelle abgebrochen"));
    generatePanel->hide();
    Q_EMIT generateEnded();
}

bool TForm1::saveTable(const QString& textWithCrLf) {
    return m_held->run([this, &textWithCrLf] {
        const SavedFile saved =
            vulo::ui::saveTable(*this, *m_dialogs, textWithCrLf, QDate::currentDate(), m_system);
        if (saved.outcome == SaveOutcome::Saved) {
            m_session->tableSaved();
            m_index->tableSavedAs(saved.path);
        }
        return saved.outcome == SaveOutcome::Saved;
    });
}

void TForm1::Bt_SaveClick() {
    saveTable(RE_Ausgabe->textWithCrLf());
}

void TForm1::BT_PrintClick() {
    printTable(*this, *m_dialogs, *RE_Ausgabe);
}

void TForm1::chooseKeyFileToOpen() {
    const std::optional<QString> chosen = m_dialogs->chooseOpenFileName(this, openFileTypes());
    if (chosen) {
        openKeyFile(*chosen);
    }
}

void TForm1::openKeyFile(const QString& path) {
    const std::optional<std::string> name = systemFileName(path);
    if (!name) {
        m_dialogs->showError(this,
                             QStringLiteral("Schlüsseldatei wurde nicht geöffnet!\nDer Name enthält ein "
                                            "unvollständiges Zeichen und lässt sich so nicht lesen."));
        return;
    }
    openKeyFileByName(QByteArray::fromStdString(*name));
}

void TForm1::openKeyFileByName(const QByteArray& fileName) {
    // A file dropped on the window, outside the held controls, must not replace a table being made.
    if (generating()) {
        return;
    }
    const ReceivedKeyFile received = receiveKeyFile(fileName, m_system);
    if (!received.opened) {
        // The pane keeps what it held: a file that is no key file is never half loaded.
        m_dialogs->showError(this, received.message);
        return;
    }
    if (!mayGiveUpTable()) {
        return;
    }
    m_session->tableOpened(received.tableText.toStdString());
    m_index->tableIsKeyFile(textFileName(fileName), received.file);
    m_dialogs->keyFileReceived(textFileName(fileName));
    m_dialogs->showInformation(this, received.message);
    // Saving or printing it is the next step; the box has said the check code, and once is enough to hear.
    showState(focusAfterGenerating());
}

void TForm1::showGroupFinder() {
    groupFinder->open(QApplication::focusWidget());
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
    if (!generating() && OutputPane::droppedFile(event->mimeData())) {
        event->acceptProposedAction();
    }
}

void TForm1::dropEvent(QDropEvent* event) {
    if (const std::optional<QString> file = OutputPane::droppedFile(event->mimeData());
        file && !generating()) {
        event->acceptProposedAction();
        openKeyFile(*file);
    }
}

} // namespace vulo::ui
