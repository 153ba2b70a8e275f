// Saving the pane's text as a key file: the proposal, the overwrite question and the result messages.
#pragma once

#include "platform/system.h"

#include <QDate>
#include <QString>

class QWidget;

namespace vulo::ui {
class UserDialogs;

// DDMMYYYY.VUL for the given local date.
QString proposedKeyFileName(const QDate& date);

enum class SaveOutcome { Cancelled, Saved, Declined, Failed };

// Runs the whole save action and tells the user how it ended; the outcome is for callers that care. The
// window keeps answering while the file is written, and the user may stop a wait for the replace helper.
SaveOutcome saveTable(QWidget& window, UserDialogs& dialogs, const QString& paneTextWithCrLf,
                      const QDate& today, vulo::platform::System system);

} // namespace vulo::ui
