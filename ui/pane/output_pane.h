// The output pane: plain text that the user may edit, with a limit on what typing and pasting can add.
#pragma once

#include "keyfile/placed_groups.h"
#include "ui/session/table_session.h"

#include <QPlainTextEdit>

#include <optional>

namespace vulo::ui {

class OutputPane : public QPlainTextEdit, public TablePane {
    Q_OBJECT

public:
    static constexpr int MaximumLength = 250'100;

    explicit OutputPane(QWidget* parent = nullptr);

    // Length as the pane's text is saved, each line break counting as CR LF.
    int textLength() const;

    // The pane's text with CR LF between lines, as it is saved.
    QString textWithCrLf() const;

    // Appends directly after what the pane holds; a generated table is never cut by the limit.
    void appendWhole(const QString& textWithCrLf);

    // What the window's session sets.
    bool holdsText() const override { return !document()->isEmpty(); }
    void clearText() override;
    void appendTable(const std::string& tableText) override;
    void replaceWithTable(const std::string& tableText) override;
    bool holdsTableAsGiven() const override;

    // The table the session last put into an empty pane, as the pane showed it then; empty when the pane
    // has held no such table since it was last emptied, or held other text beside it.
    const QString& givenTable() const { return m_givenTable; }
    // The same with CR LF line ends, as a key file holds it.
    QString givenTableWithCrLf() const;

    // Puts the caret at the start of the group at `place` and marks the group, without selecting it: the
    // table's lines stand in the pane as in the key file, one block each.
    void showGroup(const vulo::keyfile::GroupPlace& place);

    // The first local file among dropped or dragged data, if there is one.
    static std::optional<QString> droppedFile(const QMimeData* data);

    // The window's actions, offered after the editing ones in the pane's context menu.
    void setMenuActions(const QList<QAction*>& actions) { m_menuActions = actions; }

Q_SIGNALS:
    // A file was dropped on the pane: it is to be opened, not its name inserted as text.
    void fileDropped(const QString& path);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void unmarkGroup();
    bool wouldPassLimit(const QString& inserted) const;

    QList<QAction*> m_menuActions;
    QString m_givenTable;
};

} // namespace vulo::ui
