// Saving the pane's text as a key file, and a table's decode index as a file of its own: the proposal, the
// overwrite question and the result messages.
#pragma once

#include "platform/system.h"

#include <QDate>
#include <QString>

#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace vulo::ui {
class UserDialogs;

// DDMMYYYY.VUL for the given local date.
QString proposedKeyFileName(const QDate& date);

// The index of the key file `keyFileName` ("16122026.VUL" gives "16122026.idx", as vulo-table's manual
// names it); without one, the index of the table whose key file would be proposed today.
QString proposedIndexName(const QString& keyFileName, const QDate& date);

enum class SaveOutcome { Cancelled, Saved, Declined, Failed };

// How a save ended, and the path it was saved at.
struct SavedFile {
    SaveOutcome outcome = SaveOutcome::Cancelled;
    QString path;
};

// Runs the whole save action and tells the user how it ended; the outcome is for callers that care. The
// window keeps answering while the file is written, and the user may stop a wait for the replace helper.
SavedFile saveTable(QWidget& window, UserDialogs& dialogs, const QString& paneTextWithCrLf,
                    const QDate& today, vulo::platform::System system);

// The same for a decode index, `indexBytes` as vulo-table --index writes them for the table whose check code
// is `checkCode`; no key file the table was read from or saved as (`keyFiles`, the last one last) is ever
// replaced by it.
SavedFile saveIndex(QWidget& window, UserDialogs& dialogs, const std::string& indexBytes,
                    const std::string& checkCode, const QString& proposedName,
                    const std::vector<vulo::platform::FileIdentity>& keyFiles, vulo::platform::System system);

// The same for a message's words as a text file, `text` as its dialog shows them, translated with the table
// whose check code is `checkCode`; never onto a key file of that table (`keyFiles`, the last one last).
SavedFile saveMessage(QWidget& window, UserDialogs& dialogs, const std::string& text,
                      const std::string& checkCode, const QString& proposedName,
                      const std::vector<vulo::platform::FileIdentity>& keyFiles,
                      vulo::platform::System system);

} // namespace vulo::ui
