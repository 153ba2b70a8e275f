// Finding a group of a received message in the table the pane holds, with every place it stands at.
#pragma once

#include "keyfile/placed_groups.h"

#include <QFrame>
#include <QPointer>
#include <QString>

#include <optional>
#include <vector>

class QLabel;
class QLineEdit;

namespace vulo::ui {
class OutputPane;

// Every place of `group` (five letters, either case) in `paneText`, counted as the decode index counts
// them; nothing when the text is no whole table.
std::optional<std::vector<vulo::keyfile::GroupPlace>> placesInTable(const QString& paneText,
                                                                    const QString& group);

// A small field over the window, opened by Ctrl+F: five letters, Return looks them up in the pane, selects
// the first place there and says every place; Escape closes it and gives the focus back.
class GroupFinder final : public QFrame {
    Q_OBJECT

public:
    GroupFinder(OutputPane& pane, QWidget* parent);

    // Shows the field with the focus in it; `returnFocusTo` gets the focus back when it closes.
    void open(QWidget* returnFocusTo);
    void close();
    // Looks up what the field holds, as Return does.
    void find();

    QLineEdit* field = nullptr;
    QLabel* result = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void say(const QString& what);

    OutputPane& m_pane;
    QPointer<QWidget> m_returnFocusTo; // gone with its widget, should that go while the field is open
};

} // namespace vulo::ui
