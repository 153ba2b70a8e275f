// Unit1: the main window TForm1: its design, its actions, and the short handlers that send each command to
// the window's session and show what came of it.
#pragma once

#include "generator/code_group.h"
#include "generator/code_table.h"
#include "platform/system.h"
#include "ui/dialogs/user_dialogs.h"
#include "ui/session/step_sources.h"
#include "ui/session/table_session.h"

#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <utility>

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace vulo::ui {
class GroupFinder;
class HeldSave;
class IndexActions;
class LetterSelector;
class MessageActions;
class OutputPane;
class PacedGenerate;
class PlaceLookup;
class StatusLine;
class WindowKey;

class TForm1 : public QWidget {
    Q_OBJECT

public:
    // Without `dialogs` the window uses the toolkit's real dialogs. By default its steps draw from the
    // system's random bytes; with the clock chosen they read the system clock and sleep until its next
    // millisecond. Key files are read and written through `system`.
    explicit TForm1(std::unique_ptr<UserDialogs> dialogs = nullptr, StepSources sources = {},
                    vulo::platform::System system = vulo::platform::hostSystem(), QWidget* parent = nullptr);
    ~TForm1() override;

    // The commands, as their actions trigger them. Each one that would give up a generated table that was
    // never saved asks first, and does nothing if the user keeps it.
    void Bt_CheckClick();
    void BT_clearClick();
    void Button1Click();
    void CB_CheckVULOClick();
    void Bt_computeClick();
    void Bt_SaveClick();
    void BT_PrintClick();

    // A received key file into the pane, as the partner opens it: by Ctrl+O, by dropping it on the window
    // or from the command line.
    void openKeyFile(const QString& path);
    // The same for a name as the system holds it, which need not be text in the locale's encoding.
    void openKeyFileByName(const QByteArray& fileName);
    void chooseKeyFileToOpen();
    // Ctrl+F: the field that finds a group in the pane's table.
    void showGroupFinder();

    // Stops a running generate: no table, the selectors as they were, "Erzeuge Tabelle" ready again.
    void cancelGenerating();
    bool generating() const { return m_session->generating(); }

    // One successor step on the group the selectors show, with its draws from the source a generate would
    // use. Where the system's random source fails, nothing changes.
    void f_VULO();

    // The group the selectors show: each position its letter, or empty.
    vulo::TCodeGroup currentGroup() const { return m_session->group(); }
    // Everything the window shows: the group, the last accepted one, the table's state, what may be done.
    const TableSession& session() const { return *m_session; }

    // The controls, named as the window's design names them.
    QGroupBox* GroupBox1 = nullptr;
    QComboBox* CB_Pos5 = nullptr;
    QComboBox* CB_Pos4 = nullptr;
    QComboBox* CB_Pos3 = nullptr;
    QComboBox* CB_Pos2 = nullptr;
    QComboBox* CB_Pos1 = nullptr;
    QPushButton* Bt_Check = nullptr;
    QPushButton* Bt_compute = nullptr;
    QPushButton* BT_clear = nullptr;
    OutputPane* RE_Ausgabe = nullptr;
    QPushButton* Bt_Save = nullptr;
    QPushButton* BT_Print = nullptr;
    QPushButton* Button1 = nullptr;
    QCheckBox* CB_CheckVULO = nullptr;
    QLabel* Label1 = nullptr;

    // Shown over the pane while a table is made: how far it has come, and the way out.
    QFrame* generatePanel = nullptr;
    QProgressBar* generateProgress = nullptr;
    QPushButton* cancelButton = nullptr;

    // Beside the pane, below the buttons, while the user looks for a group.
    GroupFinder* groupFinder = nullptr;
    // Below it: the last outcome said, the place under the pane's caret and the table's check code.
    StatusLine* statusLine = nullptr;

    // Every command is one action, shown by its button, triggered by its key or its menu entry.
    QAction* checkAction = nullptr;
    QAction* computeAction = nullptr;
    QAction* clearAction = nullptr;
    QAction* restoreAction = nullptr;
    QAction* saveAction = nullptr;
    QAction* printAction = nullptr;
    // Escape too, wherever the focus is, while a table is made.
    QAction* cancelAction = nullptr;
    // These stand in the pane's context menu, some with shortcuts that work anywhere.
    QAction* openKeyFileAction = nullptr;
    QAction* findGroupAction = nullptr;
    // From a place to its group, the place under the caret and the check code, for the ear.
    QAction* goToPlaceAction = nullptr;
    QAction* sayPlaceAction = nullptr;
    QAction* sayCheckCodeAction = nullptr;
    // The decode index of the pane's table, offered for a table made or received and not changed since.
    QAction* saveIndexAction = nullptr;
    QAction* printIndexAction = nullptr;
    // A whole message from places to groups and back, with the same table and on the same terms.
    QAction* encodeMessageAction = nullptr;
    QAction* decodeMessageAction = nullptr;
    // Checked, a table is made on the clock as the original design makes it, paced to a millisecond a
    // step; unchecked, at every start, from the system's random source.
    QAction* clockChoice = nullptr;

Q_SIGNALS:
    // A generate ended, with its table in the pane or stopped without one.
    void generateEnded();

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void createSelectors();
    void createButtons();
    void createPaneAndOptions();
    void createGeneratePanel();
    void createPartnerTools();
    void createActions();
    void createMenuActions(const std::function<QAction*(Command, const QString&)>& make);
    void connectHandlers();
    void setTabOrder();

    LetterSelector* selector(int position) const;
    // Shows the session's state. What becomes usable is enabled first, then `said` is said and the focus
    // moves to `next`, and only then is the rest disabled: the focus never falls to a control on its own
    // way, which a screen reader would name.
    void showState(QWidget* next = nullptr, const QString& said = {});
    void enableAsTheSessionSays(bool enabling);
    // The group, set without a word to screen readers, but for the selector the user is setting.
    void showGroup();
    void takeLetter(LetterSelector* box, int letter);
    void takePastedGroup(LetterSelector* box, const vulo::TCodeGroup& group);
    // Before a generated table that was never saved is given up: true when it may go.
    bool mayGiveUpTable();
    bool saveTable(const QString& textWithCrLf);
    QWidget* focusAfterGenerating() const;
    void generateOnTheClock();
    void showPacedTable();
    void showTable(const vulo::GeneratedTable& generated);

    std::unique_ptr<UserDialogs> m_dialogs;
    vulo::platform::System m_system;
    PacedGenerate* m_generate = nullptr;
    std::unique_ptr<TableSession> m_session;
    std::array<std::pair<Command, QAction*>, std::size(AllCommands)> m_actions{};
    WindowKey* m_escape = nullptr;
    std::unique_ptr<HeldSave> m_held;
    PlaceLookup* m_places = nullptr;
    std::unique_ptr<IndexActions> m_index;
    std::unique_ptr<MessageActions> m_messages;
    // The selector whose letter the user is setting: it speaks for itself.
    LetterSelector* m_userSetting = nullptr;
    // The controls stand on a canvas of the designed size; a window smaller than that scrolls over it.
    QWidget* m_canvas = nullptr;
};

} // namespace vulo::ui
