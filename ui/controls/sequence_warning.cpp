// The warning of the check box and its meaning, shown together.
#include "ui/controls/sequence_warning.h"

#include "ui/speech/accessibility.h"

#include <QEvent>
#include <QLabel>

namespace vulo::ui {

namespace {

// Shows and hides the meaning with the warning it belongs to.
class ShownTogether final : public QObject {
public:
    ShownTogether(QLabel& warning, QLabel& meaning)
        : QObject(&warning)
        , m_meaning(meaning) {
        warning.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show || event->type() == QEvent::Hide) {
            m_meaning.setVisible(event->type() == QEvent::Show);
        }
        return false;
    }

private:
    QLabel& m_meaning;
};

void paintRed(QLabel& label) {
    QPalette red = label.palette();
    red.setColor(QPalette::WindowText, Qt::red);
    label.setPalette(red);
}

} // namespace

QLabel* makeSequenceWarning(QWidget* canvas) {
    // A screen reader speaks the warning when it appears, as a sighted user sees it, and with it what
    // checking means, which "sehr langsam" alone does not say.
    auto* warning = new NoticeLabel(QStringLiteral("ACHTUNG sehr langsam!"), canvas);
    warning->setObjectName(QStringLiteral("Label1"));
    warning->setGeometry(552, 112, 121, 13);
    warning->setAccessibleName(warning->text() + QLatin1Char(' ') + QString::fromUtf8(SequenceCheckMeaning));
    // A label sizes itself to its text, so the warning is never cut in whatever face stands in.
    warning->adjustSize();
    paintRed(*warning);
    // Below the buttons, where the group search and nothing else stands when it is open.
    auto* meaning = new QLabel(QString::fromUtf8(SequenceCheckMeaning), canvas);
    meaning->setObjectName(QStringLiteral("sequenceCheckMeaning"));
    meaning->setGeometry(552, 216, 129, 64);
    meaning->setWordWrap(true);
    meaning->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    paintRed(*meaning);
    meaning->hide();
    warning->hide();
    new ShownTogether(*warning, *meaning);
    return warning;
}

} // namespace vulo::ui
