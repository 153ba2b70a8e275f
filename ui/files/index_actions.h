// The decode index of the pane's table, from the window: saved exactly as vulo-table --index writes it for
// the same table, through the key files' writer, or printed on the table's printer path.
#pragma once

#include "platform/system.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <string>
#include <vector>

class QAction;
class QWidget;

namespace vulo::ui {
class OutputPane;
class PaneTable;
class HeldSave;
class UserDialogs;

class IndexActions {
public:
    IndexActions(QWidget& window, UserDialogs& dialogs, OutputPane& pane, PaneTable& table,
                 vulo::platform::System system);

    // Why no index is offered for what the pane holds now, as a sentence; empty when one is. An index
    // belongs to one table, so it is offered only for a table made or received and not changed since.
    QString whyNot() const;
    // Shows on `action` whether an index is offered and why not: as its hint, its status tip and the
    // description a screen reader reads. Whether it is enabled is the window's session's to say.
    void showOffer(QAction& action) const;
    // Connects the window's actions to saving and printing, and keeps them showing the offer as the pane's
    // text changes.
    void takeActions(QAction& save, QAction& print, HeldSave& held);

    // "Index speichern…" and "Index drucken…"; where no index is offered, they say why instead.
    void save(const QDate& today);
    void print();

    // The pane's table is the key file at `path`, `file` on disk: opened from it or saved as it. Its index
    // is proposed beside the last such file, and never written onto any of them.
    void tableIsKeyFile(const QString& path, std::optional<vulo::platform::FileIdentity> file);
    // The same for the file the window just saved the pane's table as.
    void tableSavedAs(const QString& path);

    // The index of the pane's table, as vulo-table --index writes it for its key file.
    std::string indexBytes() const;
    // Its lines, to print.
    QStringList indexLines() const;
    // The files the pane's table stands in, opened from or saved as in this window, the last one last;
    // none when the pane no longer shows that table.
    std::vector<vulo::platform::FileIdentity> keyFilesOfTable() const;

private:
    // The key files of the pane's table, as long as the pane shows that table: every file it was opened
    // from or saved as in this window, and the name of the last.
    struct KeyFile {
        QString table;
        QString path;
        std::vector<vulo::platform::FileIdentity> files;
    };
    const KeyFile* keyFile() const;
    bool refused();

    QWidget& m_window;
    UserDialogs& m_dialogs;
    OutputPane& m_pane;
    PaneTable& m_table;
    vulo::platform::System m_system;
    std::optional<KeyFile> m_keyFile;
};

} // namespace vulo::ui
