// Writing a key file while the window keeps answering: the write runs on a thread of its own, and a wait
// that lasts is shown with a way to stop it.
#pragma once

#include "keyfile/write_result.h"

#include <QString>

#include <atomic>
#include <chrono>
#include <functional>

class QWidget;

namespace vulo::ui {
class UserDialogs;

// What a write is given: `stop` is set when the user stops the wait, which ends a replace helper that has
// not answered; the old file then stays.
using BackgroundWrite = std::function<keyfile::WriteResult(const std::atomic<bool>& stop)>;

// How long a write may take before the window shows that it waits: long enough that a save to a disk does not
// flash a box, short enough that a stuck one is seen at once.
inline constexpr std::chrono::milliseconds WaitShownAfter{400};

// Runs `write` and returns its result. Meanwhile the window repaints and answers screen readers, but takes
// no input; after WaitShownAfter the dialogs' waiting box over it says `waiting` and offers "Abbrechen",
// which Escape presses too. Where no thread can be started, the write runs here.
keyfile::WriteResult writeInBackground(QWidget& window, UserDialogs& dialogs, const QString& waiting,
                                       const BackgroundWrite& write);

} // namespace vulo::ui
