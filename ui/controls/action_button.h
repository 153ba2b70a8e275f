// Push buttons that show the window's actions.
#pragma once

#include <QRect>

class QAction;
class QPushButton;
class QWidget;

namespace vulo::ui {

// A button of the window's design, named and placed as the design gives it. Return and Enter press it when
// it has the focus, as Space does.
QPushButton* makeDesignedButton(QWidget* parent, const char* name, const QRect& geometry);

// From now on `button` shows `action`: the action's caption, picture and enabled state are the button's,
// and pressing the button (click, Space, Return) triggers the action.
void showAction(QPushButton& button, QAction& action);

} // namespace vulo::ui
