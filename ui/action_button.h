// Push buttons that show the window's actions.
#pragma once

class QAction;
class QPushButton;

namespace vulo::ui {

// From now on `button` shows `action`: the action's caption, picture and enabled state are the button's,
// and pressing the button (click, Space, Return) triggers the action.
void showAction(QPushButton& button, QAction& action);

} // namespace vulo::ui
