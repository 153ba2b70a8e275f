// The generate's panel: a progress bar and the way out, side by side.
#include "ui/controls/generate_panel.h"

#include "generator/code_table.h"
#include "keyfile/messages.h"
#include "platform/system_random.h"

#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>

namespace vulo::ui {

// Lays a progress bar and a cancel button in a hidden frame, and words the message for a failed
// random source. The bar's value and the button's caption and click are left to whoever holds the
// two public pointers.
GeneratePanel::GeneratePanel(QWidget* parent)
    : QFrame(parent) {
    setObjectName(QStringLiteral("generatePanel"));
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Raised);
    // A child widget paints no background of its own by default, so the pane beneath would show
    // through.
    setAutoFillBackground(true);
    setGeometry(72, 236, 400, 44);
    progress = new QProgressBar(this);
    progress->setObjectName(QStringLiteral("generateProgress"));
    progress->setAccessibleName(QStringLiteral("Tabelle wird erzeugt"));
    progress->setRange(0, vulo::GroupsPerTable);
    cancel = new QPushButton(this);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    // Return presses it, as every button of the window.
    cancel->setAutoDefault(true);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 8, 8, 8);
    row->addWidget(progress, 1);
    row->addWidget(cancel);
    // Without an explicit hide, the panel would appear together with its parent.
    hide();
}

// Both values go into one arg call, so a "%2" inside the source's name would not be replaced.
QString noTableText(int error) {
    return QStringLiteral("Es wurde keine Tabelle erzeugt: Die Zufallsquelle des Systems (%1) versagt: %2.")
        .arg(QString::fromLatin1(vulo::platform::randomSourceName()),
             QString::fromStdString(vulo::keyfile::randomSourceCause(error)));
}

} // namespace vulo::ui
