// Unit1: the main window TForm1 with its selectors, buttons, output pane and handlers.
#pragma once

#include "generator/code_group.h"
#include "ui/user_dialogs.h"

#include <QWidget>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QScrollArea;

namespace vulo::ui {
class OutputPane;

class TForm1 : public QWidget {
    Q_OBJECT

public:
    // Without `dialogs` the window uses the toolkit's real dialogs.
    explicit TForm1(std::unique_ptr<UserDialogs> dialogs = nullptr, QWidget* parent = nullptr);
    ~TForm1() override;

    void Bt_CheckClick();
    void BT_clearClick();
    void Button1Click();
    void CB_CheckVULOClick();
    void Bt_computeClick();
    void Bt_SaveClick();
    void BT_PrintClick();

    // One successor step on the group the selectors hold, written back position 5 first.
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

    // The last accepted starting group, one item index per position (index 0 is position 1).
    std::array<std::uint8_t, vulo::GroupLength> SavedInitialGroup{};

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

private:
    void createSelectors();
    void createButtons();
    void createPaneAndOptions();
    void connectHandlers();
    void setTabOrder();

    // Position 1..5 to its selector.
    QComboBox* selector(int position) const;
    // Sets the selectors, position 5 first, without a word to screen readers: the caller says the outcome.
    void setGroup(const vulo::TCodeGroup& group);
    void takePastedGroup(QComboBox* pastedInto, const vulo::TCodeGroup& group);
    QWidget* focusAfterGenerating() const;
    void keepOnScreen();

    std::unique_ptr<UserDialogs> m_dialogs;
    // The controls stand on a canvas of the designed size; a window smaller than that scrolls over it.
    QWidget* m_canvas = nullptr;
    QScrollArea* m_scroller = nullptr;
    QSize m_designedSize;

    // Where the window was shown, until the window manager's frame around it is known: the frame's edges
    // must fit on the screen too.
    std::optional<QPoint> m_placedUnframed;
};

} // namespace vulo::ui
