// The status bar below the buttons.
#include "ui/controls/status_line.h"

#include "ui/speech/accessibility.h"

#include <QLabel>
#include <QVBoxLayout>

namespace vulo::ui {

StatusLine::StatusLine(QWidget* parent)
    : QFrame(parent) {
    setObjectName(QString::fromLatin1(StatusBarName));
    place = new QLabel(this);
    place->setObjectName(QStringLiteral("caretPlace"));
    place->setWordWrap(true);
    checkCode = new QLabel(this);
    checkCode->setObjectName(QStringLiteral("checkCode"));
    checkCode->setWordWrap(true);
    // Text to read, not to select: the status bar takes neither the focus nor a selection.
    for (QLabel* label : {place, checkCode}) {
        label->setTextInteractionFlags(Qt::NoTextInteraction);
        label->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    }
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(2, 2, 2, 2);
    column->setSpacing(2);
    column->addStretch(1);
    column->addWidget(place);
    column->addWidget(checkCode);
}

void StatusLine::showPlace(const QString& text) {
    if (place->text() != text) {
        place->setText(text);
    }
}

void StatusLine::showCheckCode(const QString& line) {
    if (checkCode->text() != line) {
        checkCode->setText(line);
    }
}

} // namespace vulo::ui
