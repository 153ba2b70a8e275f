// How the window reads to screen readers: roles and focus where Qt's guess is wrong, and selectors that the
// program sets without a word.
#pragma once

#include <QLabel>
#include <QList>
#include <QtGlobal>

class QAction;
class QWidget;

namespace vulo::ui {

// Installs, once per process and after the application exists, the accessible objects of the window's own
// widgets: the main window of class `mainWindow` as a frame named by its caption, each selector named by its
// position, and the pane's viewport as a part that never claims the pane's focus. The window calls it
// before it makes its first control.
void installWindowAccessibility(const QMetaObject& mainWindow);

// The window's own actions, which stand in context menus made anew each time one opens: each reads as an
// entry of the menu that shows it now, with its name, shortcut and enabled state, and a checkable one as a
// check box with its state.
void readActionsInMenus(const QList<QAction*>& actions);

// While one lives, the letter selectors send no accessibility events. The program sets them (accepting,
// clearing, restoring, generating), and a screen reader would hear every letter and follow the field's
// caret as if it were the focus; the program says the outcome once, on the control it moves the focus to.
class SilentSelectors {
public:
    SilentSelectors();
    ~SilentSelectors();
    Q_DISABLE_COPY_MOVE(SilentSelectors)
};

// A text that screen readers speak by themselves when it appears, wherever the focus is: it reads as a
// notification. A changed description of the control that has the focus is not always spoken.
class NoticeLabel final : public QLabel {
    Q_OBJECT

public:
    using QLabel::QLabel;
};

// Letters as a screen reader should spell them: "h a l l o", not a word it tries to pronounce.
QString spelledLetters(const QString& word);

// Says `what` on `next` and moves the focus there: the words become the control's accessible description,
// which a screen reader speaks with the control when the focus arrives. Where the focus is there already,
// the words appear as a notification instead, which a screen reader speaks at once. The description stays
// until the focus leaves the control.
void announceAndFocus(QWidget* next, const QString& what);

} // namespace vulo::ui
