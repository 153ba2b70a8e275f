// How the window reads to screen readers: the window as a frame, outcomes as notifications in a status bar,
// said before the focus moves, and words spelled for the ear. What makes up for Qt itself stands in
// ui/qt_workarounds/.
#pragma once

#include "generator/code_group.h"

#include <QLabel>
#include <QtGlobal>

class QAction;
class QWidget;

namespace vulo::ui {

// Installs, once per process and after the application exists, the accessible objects of the window's own
// widgets: the main window of class `mainWindow` as a frame named by its caption, and the line where
// outcomes are said as a status bar holding a notification. The window calls it before it makes its first
// control, after it has installed what makes up for the Qt it runs on (ui/qt_workarounds/), so that its own
// objects are asked first.
void installWindowAccessibility(const QMetaObject& mainWindow);

// The object name of the window's status bar, where outcomes are said and read again: a widget of that name
// reads as a status bar, and holds the notification of each outcome. A window without one gets a pixel of
// it in its corner.
inline constexpr char StatusBarName[] = "spokenStatus";

// A text that screen readers speak by themselves when it appears, wherever the focus is: it reads as a
// notification. A changed description of the control that has the focus is not always spoken.
class NoticeLabel final : public QLabel {
    Q_OBJECT

public:
    using QLabel::QLabel;
};

// Letters as a screen reader should spell them: "h a l l o", not a word it tries to pronounce. A character
// that speech would pass over is said by its name ("Leerzeichen", "Punkt").
QString spelledLetters(const QString& word);

// A group spelled the same way: "h a l l o".
QString spelledGroup(const vulo::TCodeGroup& group);

// What a screen reader should say for a text the eye reads: a check code ("Prüfcode: gxbwy doqhy") is
// spelled letter by letter, group by group, since partners compare it that way; the rest stays as it is.
QString spokenForm(const QString& shown);

// Says `what` at once, wherever the focus is, and keeps it readable until the next outcome: a screen
// reader speaks it as a notification and reads it again as the window's status bar.
void announce(QWidget& inWindow, const QString& what);

// Says `what` (see announce) and then moves the focus to `next`: the outcome is heard first, before the
// names of the control the focus arrives at, and the move cannot push it back or throw it away. Empty
// words only move the focus.
void announceAndFocus(QWidget* next, const QString& what);

// From now on, when the user checks or unchecks `entry` (by a key in a menu, say), its new state is said in
// `window` ("Zufall aus der Uhrzeit (unsicher) eingeschaltet"): the menu that showed it is gone by then, and
// with it what a screen reader could read of its state.
void sayStateWhenToggled(QAction& entry, QWidget& window);

} // namespace vulo::ui
