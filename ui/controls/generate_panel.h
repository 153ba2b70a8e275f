// The panel over the pane while a table is made on the clock: how far it has come, and the way out.
#pragma once

#include <QFrame>
#include <QString>

class QProgressBar;
class QPushButton;

namespace vulo::ui {

// Hidden until a generate on the clock starts. It stands over the pane, where the table will stand and
// where the user looks after "Erzeuge Tabelle".
class GeneratePanel final : public QFrame {
    Q_OBJECT

public:
    explicit GeneratePanel(QWidget* parent);

    // Screen readers read it as "Tabelle wird erzeugt", at their own pace.
    QProgressBar* progress = nullptr;
    // "Abbrechen"; its caption comes from the action it shows.
    QPushButton* cancel = nullptr;
};

// Why no table was made, when the system's random source failed with `error`.
QString noTableText(int error);

} // namespace vulo::ui
