// Unit1: the main window TForm1 with its selectors, buttons, output pane and handlers.
#pragma once

#include "generator/code_group.h"
#include "generator/code_table.h"
#include "generator/step_draw_source.h"
#include "generator/step_random.h"
#include "ui/paced_generate.h"
#include "ui/user_dialogs.h"

#include <QWidget>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QShortcut;

namespace vulo::ui {
class GroupFinder;
class OutputPane;
class WindowKey;

class TForm1 : public QWidget {
    Q_OBJECT

public:
    // Without `dialogs` the window uses the toolkit's real dialogs. By default its steps draw from the
    // system's random bytes; with the clock chosen they read the system clock and sleep until its next
    // millisecond.
    explicit TForm1(std::unique_ptr<UserDialogs> dialogs = nullptr, StepSources sources = {},
                    QWidget* parent = nullptr);
    ~TForm1() override;

    void Bt_CheckClick();
    void BT_clearClick();
    void Button1Click();
    void CB_CheckVULOClick();
    void Bt_computeClick();
    void Bt_SaveClick();
    void BT_PrintClick();

    // A received key file into the pane, as the partner opens it: by Ctrl+O, by dropping it on the window
    // or from the command line. Asks first when the pane holds a generated table that was never saved.
    void openKeyFile(const QString& path);
    // The same for a name as the system holds it, which need not be text in the locale's encoding.
    void openKeyFileByName(const QByteArray& fileName);
    void chooseKeyFileToOpen();
    // Ctrl+F: the field that finds a group in the pane's table.
    void showGroupFinder();

    // Stops a running generate: no table, the selectors as they were, "Erzeuge Tabelle" ready again.
    void cancelGenerating();
    bool generating() const;

    // One successor step on the group the selectors hold, written back position 5 first, with its draws
    // from the source a generate would use. Where the system's random source fails, nothing changes.
    void f_VULO();

    // The group the selectors hold: each position is its selector's selected item, or empty.
    vulo::TCodeGroup currentGroup() const;

    // The controls, named as the window's design names them; the handlers work on them directly.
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

    // The window's actions beyond its buttons, each with its shortcut, in the pane's context menu too.
    QAction* openKeyFileAction = nullptr;
    QAction* findGroupAction = nullptr;
    // Checked, a table is made on the clock as the original design makes it, paced to a millisecond a
    // step; unchecked, at every start, from the system's random source.
    QAction* clockChoice = nullptr;

    // The last accepted starting group, one item index per position (index 0 is position 1).
    std::array<std::uint8_t, vulo::GroupLength> SavedInitialGroup{};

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
    void connectHandlers();
    void setTabOrder();

    // Position 1..5 to its selector.
    QComboBox* selector(int position) const;
    // Sets the selectors, position 5 first, without a word to screen readers: the caller says the outcome.
    void setGroup(const vulo::TCodeGroup& group);
    void takePastedGroup(QComboBox* pastedInto, const vulo::TCodeGroup& group);
    QWidget* focusAfterGenerating() const;
    void holdControlsWhileGenerating();
    void releaseControlsAfterGenerating();
    void generateFromSystemRandom();
    void generateOnTheClock();
    void showPacedTable();
    void showTable(const vulo::GeneratedTable& generated);
    // The system's random bytes, one stream for the window's steps until the source fails.
    vulo::BlockRandomBytes& systemRandomBytes();
    // The error number of the source's first failure since the last look, 0 for none; a failed stream is
    // given up, so that the next use asks the source anew.
    int takeRandomFailure();
    bool mayReplacePane();

    std::unique_ptr<UserDialogs> m_dialogs;
    // f_VULO's source on the clock, the window's clock; a generate paces its own readings of the same clock.
    vulo::TStepRandom m_stepRandom;
    vulo::RandomFill m_randomFill;
    std::optional<vulo::BlockRandomBytes> m_randomBytes;
    PacedGenerate* m_generate = nullptr;
    WindowKey* m_escape = nullptr;
    // The pane holds a generated table that was neither saved nor came from a file.
    bool m_unsavedTable = false;
    // The controls and actions a generate disabled, each with whether it was enabled before.
    std::vector<std::pair<QObject*, bool>> m_heldControls;
    // The controls stand on a canvas of the designed size; a window smaller than that scrolls over it.
    QWidget* m_canvas = nullptr;
    QScrollArea* m_scroller = nullptr;
    QSize m_designedSize;
};

} // namespace vulo::ui
