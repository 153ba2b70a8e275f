// Opening a received key file into the window: read as vulo-table --verify reads it, and taken only when it
// is a whole table, so that the pane never holds half of one.
#pragma once

#include <QByteArray>
#include <QString>

namespace vulo::ui {

// A key file read from disk: the table it holds, or the sentence that says why it holds none.
struct KeyFileLoad {
    QString tableText; // as the pane shows it: lines separated by LF, no line end after the last
    QString checkCode; // "xxxxx yyyyy"
    int groups = 0;
    int distinctGroups = 0;
    QString failure; // a sentence; empty when the table was read

    bool ok() const { return failure.isEmpty(); }
};

// Reads the file named `fileName`, as the system holds the name, as a key file: only a regular file, never
// waiting for a writer, at most one byte more than the longest key file.
KeyFileLoad loadKeyFile(const QByteArray& fileName);

// The box after opening: its first line says which file was opened, its second the check code, as
// vulo-table --verify prints it, its third how many groups are distinct. A name that is no text shows its
// bytes as \xNN, as vulo-table shows it.
QString openedMessage(const QByteArray& fileName, const KeyFileLoad& load);

// The box when the file was not opened: the first line says so, the second why.
QString notOpenedMessage(const KeyFileLoad& load);

} // namespace vulo::ui
