// A push button as the face of an action.
#include "ui/controls/action_button.h"

#include <QAction>
#include <QPushButton>

namespace vulo::ui {

QPushButton* makeDesignedButton(QWidget* parent, const char* name, const QRect& geometry) {
    auto* button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(geometry);
    // Outside a dialog Qt presses only buttons that may become the default on Return and Enter.
    button->setAutoDefault(true);
    return button;
}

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
