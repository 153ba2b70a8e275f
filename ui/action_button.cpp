// A push button as the face of an action.
#include "ui/action_button.h"

#include <QAction>
#include <QPushButton>

namespace vulo::ui {

void showAction(QPushButton& button, QAction& action) {
    button.setIcon(action.icon());
    auto follow = [&button, &action] {
        button.setText(action.text());
        button.setEnabled(action.isEnabled());
    };
    follow();
    QObject::connect(&action, &QAction::changed, &button, follow);
    QObject::connect(&button, &QPushButton::clicked, &action, &QAction::trigger);
}

} // namespace vulo::ui
