// The main window: its design, the state rules of its buttons, and generating a table into the pane.
#include "ui/unit1.h"

#include "generator/code_table.h"
#include "generator/step_random.h"
#include "generator/successor_step.h"
#include "generator/table_text.h"
#include "keyfile/messages.h"
#include "ui/accessibility.h"
#include "ui/group_finder.h"
#include "ui/key_file_open.h"
#include "ui/key_file_save.h"
#include "ui/letter_selector.h"
#include "ui/output_pane.h"
#include "ui/screen_fit.h"
#include "ui/table_printing.h"
#include "ui/user_dialogs.h"
#include "ui/window_key.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDropEvent>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPalette>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>

#include <algorithm>

// The pictures live in this static library; its resources must be registered before first use.
static void registerPictures() {
    Q_INIT_RESOURCE(pictures);
}

namespace vulo::ui {

namespace {

// Setting a selector to the index it already has does nothing, so an unselected field keeps its text.
void setSelectorIndex(QComboBox* box, int index) {
    if (box->currentIndex() != index) {
        box->setCurrentIndex(index);
    }
}

// The window's design font is "MS Sans Serif"; fontconfig's usual stand-in is much wider and would push
// captions out of their controls. Liberation Sans is the nearest installed face in width.
// Adding the same substitute again leaves the list as it is, so every window may ask for it.
void preferNarrowSansSerif() {
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
}

QIcon buttonPicture(const char* enabledPath, const char* disabledPath) {
    QIcon icon;
    icon.addPixmap(QPixmap(QString::fromLatin1(enabledPath)), QIcon::Normal);
    icon.addPixmap(QPixmap(QString::fromLatin1(disabledPath)), QIcon::Disabled);
    return icon;
}

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption, const QRect& geometry) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(geometry);
    // Return and Enter press the focused button, as Space does; outside a dialog Qt does that only for
    // buttons that may become the default.
    button->setAutoDefault(true);
    return button;
}

QString spelled(const vulo::TCodeGroup& group) {
    const vulo::GroupChars letters = vulo::GroupTextChars(group);
    return spelledLetters(QString::fromLatin1(letters.data(), qsizetype(letters.size())));
}

} // namespace

TForm1::TForm1(std::unique_ptr<UserDialogs> dialogs, StepSources sources, QWidget* parent)
    : QWidget(parent)
    , m_dialogs(dialogs ? std::move(dialogs) : std::make_unique<QtUserDialogs>())
    , m_stepRandom(*sources.clock)
    , m_randomFill(sources.random)
    , m_generate(new PacedGenerate(std::move(sources), this)) {
    registerPictures();
    preferNarrowSansSerif();
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("VULO Substitutionstabelle"));
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    // Face colour: the system's button face, kept in the window role so text roles stay the usual ones.
    QPalette face = palette();
    face.setColor(QPalette::Window, face.color(QPalette::Button));
    setPalette(face);
    setAutoFillBackground(true);

    installWindowAccessibility(staticMetaObject);

    // A child from the start, so that the controls on it are made in the window's font.
    m_canvas = new QWidget(this);
    createSelectors();
    createButtons();
    createPaneAndOptions();
    createGeneratePanel();
    createPartnerTools();
    createActions();
    connectHandlers();
    setTabOrder();

    // The window fits itself around its controls: the pane's bottom and the save button's right edge.
    const QRect extent = m_canvas->childrenRect();
    m_designedSize = QSize(extent.x() + extent.width(), extent.y() + extent.height());
    m_canvas->setFixedSize(m_designedSize);
    m_scroller = new QScrollArea;
    m_scroller->setFrameShape(QFrame::NoFrame);
    m_scroller->setFocusPolicy(Qt::NoFocus);
    m_scroller->setWidget(m_canvas);
    auto* wholeWindow = new QVBoxLayout(this);
    wholeWindow->setContentsMargins(0, 0, 0, 0);
    wholeWindow->addWidget(m_scroller);
    setFixedSize(m_designedSize);
    move(414, 111);
    // Fitted before it is first shown, so that it never appears off the screen; again once framed.
    (new ScreenFit(*this, m_designedSize))->fit();
    // In a window smaller than designed, a control reached by Tab or given the focus comes into view. One
    // being clicked is in view already, and scrolling between press and release would lose the click.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now != nullptr && m_canvas->isAncestorOf(now) &&
            QGuiApplication::mouseButtons() == Qt::NoButton) {
            m_scroller->ensureWidgetVisible(now, 8, 8);
        }
    });
}

TForm1::~TForm1() = default;

// Closing ends the program at once: a running generate is stopped, not waited for.
void TForm1::closeEvent(QCloseEvent* event) {
    if (generating()) {
        m_generate->stop();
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
        connect(box, &LetterSelector::groupPasted, this,
                [this, box](const vulo::TCodeGroup& group) { takePastedGroup(box, group); });
    }
}

void TForm1::createButtons() {
    Bt_Check = makeButton(m_canvas, "Bt_Check", QStringLiteral("Prüfe Initialfolge"), {296, 8, 113, 25});
    Bt_compute = makeButton(m_canvas, "Bt_compute", QStringLiteral("Erzeuge Tabelle"), {296, 48, 113, 25});
    Bt_compute->setEnabled(false);
    BT_clear = makeButton(m_canvas, "BT_clear", QStringLiteral("Lösche Initialfolge"), {424, 48, 113, 25});
    Bt_Save = makeButton(m_canvas, "Bt_Save", QStringLiteral("Speicher VULO"), {552, 144, 129, 25});
    Bt_Save->setIcon(buttonPicture(":/pictures/save.xpm", ":/pictures/save-disabled.xpm"));
    Bt_Save->setLayoutDirection(Qt::RightToLeft); // picture right of the caption
    BT_Print = makeButton(m_canvas, "BT_Print", QStringLiteral("Drucke VULO"), {552, 176, 129, 25});
    BT_Print->setIcon(buttonPicture(":/pictures/print.xpm", ":/pictures/print-disabled.xpm"));
    BT_Print->setLayoutDirection(Qt::RightToLeft);
    Button1 =
        makeButton(m_canvas, "Button1", QStringLiteral("Wiederherstellen Initalfolge"), {424, 8, 153, 25});
}

void TForm1::createPaneAndOptions() {
    RE_Ausgabe = new OutputPane(m_canvas);
    RE_Ausgabe->setObjectName(QStringLiteral("RE_Ausgabe"));
    RE_Ausgabe->setAccessibleName(QStringLiteral("Ausgabe"));
    RE_Ausgabe->setGeometry(0, 88, 545, 377);
    RE_Ausgabe->setFont(QFont(QStringLiteral("Courier"), 10));

    CB_CheckVULO = new QCheckBox(QStringLiteral("Prüfe VULO Folge"), m_canvas);
    CB_CheckVULO->setObjectName(QStringLiteral("CB_CheckVULO"));
    CB_CheckVULO->setGeometry(552, 88, 121, 17);

    // A screen reader speaks the warning when it appears, as a sighted user sees it.
    Label1 = new NoticeLabel(QStringLiteral("ACHTUNG sehr langsam!"), m_canvas);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(552, 112, 121, 13);
    // A label sizes itself to its text, so the warning is never cut in whatever face stands in.
    Label1->adjustSize();
    QPalette red = Label1->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    Label1->setPalette(red);
    Label1->hide();
}

void TForm1::createGeneratePanel() {
    // Over the pane, where the table will stand and where the user looks after "Erzeuge Tabelle".
    generatePanel = new QFrame(m_canvas);
    generatePanel->setObjectName(QStringLiteral("generatePanel"));
    generatePanel->setFrameShape(QFrame::StyledPanel);
    generatePanel->setFrameShadow(QFrame::Raised);
    generatePanel->setAutoFillBackground(true);
    generatePanel->setGeometry(72, 236, 400, 44);
    generateProgress = new QProgressBar(generatePanel);
    generateProgress->setObjectName(QStringLiteral("generateProgress"));
    generateProgress->setAccessibleName(QStringLiteral("Tabelle wird erzeugt"));
    generateProgress->setRange(0, vulo::GroupsPerTable);
    cancelButton = new QPushButton(QStringLiteral("Abbrechen"), generatePanel);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    cancelButton->setAutoDefault(true);
    auto* row = new QHBoxLayout(generatePanel);
    row->setContentsMargins(8, 8, 8, 8);
    row->addWidget(generateProgress, 1);
    row->addWidget(cancelButton);
    generatePanel->hide();
    // Escape stops a generate wherever the focus is; at other times it means nothing to the window.
    m_escape = new WindowKey(QKeySequence(Qt::Key_Escape), *this);
    m_escape->setEnabled(false);
}

// What the partner who receives a key file needs: opening it, and finding the groups of a message in it.
// None of it changes the designed controls; the finder stands in the free space below the buttons.
void TForm1::createPartnerTools() {
    groupFinder = new GroupFinder(*RE_Ausgabe, m_canvas);
    groupFinder->setGeometry(552, 216, 129, 249);
    setAcceptDrops(true);
}

// The actions without a button of their own. On the window, their shortcuts work wherever the focus is;
// in the pane's context menu, a screen reader finds them by name.
void TForm1::createActions() {
    openKeyFileAction = new QAction(QStringLiteral("Schlüsseldatei öffnen…"), this);
    openKeyFileAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    findGroupAction = new QAction(QStringLiteral("Gruppe suchen…"), this);
    findGroupAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    // The window keeps no settings: every start is with the system's random source.
    clockChoice = new QAction(QStringLiteral("Zufall aus der Uhrzeit (unsicher)"), this);
    clockChoice->setCheckable(true);
    const QList<QAction*> actions{openKeyFileAction, findGroupAction, clockChoice};
    addActions(actions);
    RE_Ausgabe->setMenuActions(actions);
    sayWhenChecked(actions);
}

void TForm1::connectHandlers() {
    connect(Bt_Check, &QPushButton::clicked, this, &TForm1::Bt_CheckClick);
    connect(Bt_compute, &QPushButton::clicked, this, &TForm1::Bt_computeClick);
    connect(BT_clear, &QPushButton::clicked, this, &TForm1::BT_clearClick);
    connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    connect(CB_CheckVULO, &QCheckBox::clicked, this, &TForm1::CB_CheckVULOClick);
    connect(Bt_Save, &QPushButton::clicked, this, &TForm1::Bt_SaveClick);
    connect(BT_Print, &QPushButton::clicked, this, &TForm1::BT_PrintClick);
    connect(cancelButton, &QPushButton::clicked, this, &TForm1::cancelGenerating);
    connect(m_escape, &WindowKey::activated, this, &TForm1::cancelGenerating);
    connect(m_generate, &PacedGenerate::progressed, generateProgress, &QProgressBar::setValue);
    connect(m_generate, &PacedGenerate::finished, this, &TForm1::showPacedTable);
    connect(openKeyFileAction, &QAction::triggered, this, &TForm1::chooseKeyFileToOpen);
    connect(RE_Ausgabe, &OutputPane::fileDropped, this, &TForm1::openKeyFile);
    connect(findGroupAction, &QAction::triggered, this, &TForm1::showGroupFinder);
}

void TForm1::setTabOrder() {
    QWidget* const order[] = {CB_Pos5,  CB_Pos4,    CB_Pos3, CB_Pos2,  CB_Pos1, Bt_Check,    Bt_compute,
                              BT_clear, RE_Ausgabe, Bt_Save, BT_Print, Button1, CB_CheckVULO};
    for (std::size_t i = 0; i + 1 < std::size(order); ++i) {
        QWidget::setTabOrder(order[i], order[i + 1]);
    }
    Label1->setFocusPolicy(Qt::NoFocus);
}

QComboBox* TForm1::selector(int position) const {
    QComboBox* const byPosition[] = {CB_Pos1, CB_Pos2, CB_Pos3, CB_Pos4, CB_Pos5};
    return byPosition[position - 1];
}

vulo::TCodeGroup TForm1::currentGroup() const {
    vulo::TCodeGroup group;
    for (int position = 1; position <= vulo::GroupLength; ++position) {
        group.set(position, selector(position)->currentIndex());
    }
    return group;
}

void TForm1::setGroup(const vulo::TCodeGroup& group) {
    const SilentSelectors silent;
    for (int position = vulo::GroupLength; position >= 1; --position) {
        setSelectorIndex(selector(position), group.at(position));
    }
}

void TForm1::takePastedGroup(QComboBox* pastedInto, const vulo::TCodeGroup& group) {
    setGroup(group);
    announceAndFocus(pastedInto, QStringLiteral("Gruppe %1 eingefügt").arg(spelled(group)));
}

void TForm1::Bt_CheckClick() {
    const vulo::TCodeGroup group = currentGroup();
    const bool anyEmpty = std::ranges::find(group.Index, vulo::NoLetter) != group.Index.end();
    if (anyEmpty) {
        setGroup(vulo::TCodeGroup{{0, 0, 0, 0, 0}});
    }
    for (int position = 1; position <= vulo::GroupLength; ++position) {
        SavedInitialGroup[static_cast<std::size_t>(position - 1)] =
            static_cast<std::uint8_t>(selector(position)->currentIndex());
    }
    RE_Ausgabe->clear();
    m_unsavedTable = false;
    Bt_compute->setEnabled(true);
    announceAndFocus(Bt_compute, QStringLiteral("Initialfolge %1 übernommen").arg(spelled(currentGroup())));
}

void TForm1::BT_clearClick() {
    const bool paneHadText = !RE_Ausgabe->document()->isEmpty();
    setGroup(vulo::TCodeGroup{});
    Bt_compute->setEnabled(false);
    RE_Ausgabe->clear();
    m_unsavedTable = false;
    // Clearing takes the pane's table with it; a listener must not think the table is still there.
    announceAndFocus(CB_Pos5, paneHadText ? QStringLiteral("Initialfolge gelöscht, Ausgabe geleert")
                                          : QStringLiteral("Initialfolge gelöscht"));
}

void TForm1::Button1Click() {
    vulo::TCodeGroup saved;
    for (int position = 1; position <= vulo::GroupLength; ++position) {
        saved.set(position, SavedInitialGroup[static_cast<std::size_t>(position - 1)]);
    }
    setGroup(saved);
    announceAndFocus(Bt_Check, QStringLiteral("Initialfolge %1 wiederhergestellt").arg(spelled(saved)));
}

void TForm1::CB_CheckVULOClick() {
    const bool checked = CB_CheckVULO->isChecked();
    Bt_Save->setEnabled(!checked);
    BT_Print->setEnabled(!checked);
    // The red warning speaks for itself as it appears; the box keeps no outcome of its own.
    Label1->setVisible(checked);
    announceAndFocus(CB_CheckVULO, QString());
}

void TForm1::f_VULO() {
    if (clockChoice->isChecked()) {
        setGroup(vulo::SuccessorStep(currentGroup(), m_stepRandom));
        return;
    }
    vulo::UniformStepDraws draws(systemRandomBytes());
    const vulo::TCodeGroup next = vulo::NextGroup(currentGroup(), draws.nextDraws());
    if (takeRandomFailure() == 0) {
        setGroup(next);
    }
}

vulo::BlockRandomBytes& TForm1::systemRandomBytes() {
    if (!m_randomBytes) {
        m_randomBytes.emplace(m_randomFill);
    }
    return *m_randomBytes;
}

int TForm1::takeRandomFailure() {
    const int error = m_randomBytes ? m_randomBytes->error() : 0;
    if (error != 0) {
        m_randomBytes.reset();
    }
    return error;
}

bool TForm1::generating() const {
    return m_generate->running();
}

QWidget* TForm1::focusAfterGenerating() const {
    return Bt_Save->isEnabled() ? static_cast<QWidget*>(Bt_Save) : CB_CheckVULO;
}

// Only the way out stays usable: half a table can never be saved or printed, and nothing changes under
// the generate. Controls and actions alike are switched by their "enabled" property.
void TForm1::holdControlsWhileGenerating() {
    QObject* const held[] = {GroupBox1,         Bt_Check,        Bt_compute, BT_clear,     RE_Ausgabe,
                             Bt_Save,           BT_Print,        Button1,    CB_CheckVULO, groupFinder,
                             openKeyFileAction, findGroupAction, clockChoice};
    m_heldControls.clear();
    // Each part of a selector, its list included, would tell screen readers of its state on its own.
    const SilentSelectors silent;
    for (QObject* control : held) {
        m_heldControls.emplace_back(control, control->property("enabled").toBool());
        control->setProperty("enabled", false);
    }
    m_escape->setEnabled(true);
}

void TForm1::releaseControlsAfterGenerating() {
    m_escape->setEnabled(false);
    const SilentSelectors silent;
    for (const auto& [control, wasEnabled] : m_heldControls) {
        control->setProperty("enabled", wasEnabled);
    }
    m_heldControls.clear();
}

void TForm1::Bt_computeClick() {
    if (generating()) {
        return;
    }
    if (clockChoice->isChecked()) {
        generateOnTheClock();
    } else {
        generateFromSystemRandom();
    }
}

// At once, on the window's thread: the table is there before a progress bar could be seen, and the
// window moves on exactly as after a paced generate.
void TForm1::generateFromSystemRandom() {
    vulo::UniformStepDraws draws(systemRandomBytes());
    const vulo::GeneratedTable generated = vulo::GenerateTable(currentGroup(), draws);
    if (const int error = takeRandomFailure(); error != 0) {
        // Drawn from a failed source, the table would be anything but random: it is never shown.
        m_dialogs->showError(this, QStringLiteral("Es wurde keine Tabelle erzeugt: Die Zufallsquelle des "
                                                  "Systems (getrandom) versagt: %1.")
                                       .arg(QString::fromStdString(vulo::keyfile::errorCause(
                                           error, vulo::keyfile::FileAccess::Read))));
        return;
    }
    showTable(generated);
    Q_EMIT generateEnded();
}

// The steps run on values with the window's clock, as f_VULO's would, but each waits for a millisecond of
// its own; the selectors are set once, to the last group, when the table is complete.
void TForm1::generateOnTheClock() {
    const vulo::TCodeGroup start = currentGroup();
    generateProgress->setValue(0);
    generatePanel->raise();
    generatePanel->show();
    // The focus moves to the way out before the other controls are disabled, so it never passes through
    // them; the move says that the table is being made.
    announceAndFocus(cancelButton, QStringLiteral("Tabelle wird erzeugt"));
    holdControlsWhileGenerating();
    m_generate->start(start);
}

void TForm1::showPacedTable() {
    const vulo::GeneratedTable generated = m_generate->takeTable();
    releaseControlsAfterGenerating();
    showTable(generated);
    generatePanel->hide();
    Q_EMIT generateEnded();
}

void TForm1::showTable(const vulo::GeneratedTable& generated) {
    Bt_Check->setEnabled(true);
    // Saving is the natural next step, and no single key there harms the new table: the focus must not
    // fall to "Lösche Initialfolge", where one Space would clear it. It moves before "Erzeuge Tabelle" is
    // disabled, so that it never passes through the control after it, which a screen reader would say.
    announceAndFocus(focusAfterGenerating(),
                     QStringLiteral("Tabelle mit %1 Gruppen erzeugt, letzte Gruppe %2")
                         .arg(vulo::GroupsPerTable)
                         .arg(spelled(generated.lastGroup)));
    Bt_compute->setEnabled(false);
    setGroup(generated.lastGroup);
    RE_Ausgabe->appendWhole(QString::fromLatin1(vulo::RenderTableText(generated.table)));
    m_unsavedTable = true;
}

void TForm1::cancelGenerating() {
    if (!generating()) {
        return;
    }
    m_generate->stop();
    releaseControlsAfterGenerating();
    announceAndFocus(Bt_compute, QStringLiteral("Erzeugen der Tabelle abgebrochen"));
    generatePanel->hide();
    Q_EMIT generateEnded();
}

void TForm1::Bt_SaveClick() {
    if (saveTable(*this, *m_dialogs, RE_Ausgabe->textWithCrLf()) == SaveOutcome::Saved) {
        m_unsavedTable = false;
    }
}

void TForm1::BT_PrintClick() {
    printTable(*this, *m_dialogs, *RE_Ausgabe);
}

bool TForm1::mayReplacePane() {
    return !m_unsavedTable ||
           m_dialogs->confirmDiscard(this, QStringLiteral("Die erzeugte Tabelle wurde nicht gespeichert. "
                                                          "Wollen Sie sie verwerfen?"));
}

void TForm1::chooseKeyFileToOpen() {
    const std::optional<QString> chosen = m_dialogs->chooseOpenFileName(this, openFileTypes());
    if (chosen) {
        openKeyFile(*chosen);
    }
}

void TForm1::openKeyFile(const QString& path) {
    openKeyFileByName(QFile::encodeName(path));
}

void TForm1::openKeyFileByName(const QByteArray& fileName) {
    // A file dropped on the window, outside the held controls, must not replace a table being made.
    if (generating()) {
        return;
    }
    const ReceivedKeyFile received = receiveKeyFile(fileName);
    if (!received.opened) {
        // The pane keeps what it held: a file that is no key file is never half loaded.
        m_dialogs->showError(this, received.message);
        return;
    }
    if (!mayReplacePane()) {
        return;
    }
    RE_Ausgabe->clear();
    RE_Ausgabe->appendWhole(received.tableText);
    m_unsavedTable = false;
    m_dialogs->showInformation(this, received.message);
    // Saving or printing the received table again is the next step, as after a generate. The box has said
    // the check code, spelled; a second time would only be heard over what follows.
    announceAndFocus(focusAfterGenerating(), QString());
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
