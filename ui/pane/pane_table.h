// The pane's text read as a table: read once for each change of the text, so that every caret move, place
// and check code is counted exactly as vulo-table counts them in the key file the pane would save.
#pragma once

#include "keyfile/key_file_layout.h"
#include "keyfile/table_places.h"

#include <QObject>
#include <QString>

#include <optional>
#include <string>

namespace vulo::ui {
class OutputPane;

// What the window says when the pane holds no whole table to look in.
inline constexpr char NoTableInPane[] = "Die Ausgabe enthält keine VULO-Tabelle";

// The pane's text as the key file it would be saved as: lines ending in CR LF and one more at the end, in
// the key files' code page. A character the code page lacks makes it no key file, as it would be on disk.
std::string keyFileBytesOf(const QString& paneText);

class PaneTable final : public QObject {
    Q_OBJECT

public:
    explicit PaneTable(OutputPane& pane);

    // The pane's text read as a key file; well formed only when it is one whole table and nothing else.
    const vulo::keyfile::KeyFileReading& reading();
    bool holdsTable() { return reading().wellFormed(); }
    // The table's check code, "gxbwy doqhy"; empty when the pane holds no whole table.
    const std::string& checkCode();
    // Where the caret stands in the table; NoTable when the pane holds no whole table.
    vulo::keyfile::TablePosition caretPosition();

Q_SIGNALS:
    // The pane's text or its caret changed: what the window shows of its place and check code is due.
    void changed();

private:
    OutputPane& m_pane;
    std::optional<vulo::keyfile::KeyFileReading> m_reading;
    std::optional<std::string> m_checkCode;
};

} // namespace vulo::ui
