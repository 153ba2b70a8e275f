// Opening a received key file into the window: read as vulo-table --verify reads it, and taken only when it
// is a whole table, so that the pane never holds half of one.
#pragma once

#include "platform/system.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace vulo::ui {

// A received key file read from disk: the table it holds, and the box that says what was found.
struct ReceivedKeyFile {
    QString tableText; // as the pane shows it: lines separated by LF, no line end after the last
    // When opened: the check code as vulo-table --verify prints it, how many groups are distinct, and only
    // then which file, whose name may be long. When not: that it was not opened, and why. A name that is no
    // text shows its bytes as \xNN, as vulo-table shows it.
    QString message;
    bool opened = false;
    // Which file was read, to tell it from one to be written.
    std::optional<vulo::platform::FileIdentity> file;
};

// Reads the file named `fileName`, as the system holds the name, as a key file: only a regular file, never
// waiting for a writer, at most one byte more than the longest key file.
ReceivedKeyFile receiveKeyFile(const QByteArray& fileName, vulo::platform::System system);

} // namespace vulo::ui
