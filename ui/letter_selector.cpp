// The letter selector: its edit field, its list keys and what pasting into it means.
#include "ui/letter_selector.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>

#include <algorithm>

namespace vulo::ui {

namespace {

using vulo::NoLetter;

// 0..25 for one letter a-z in either case; NoLetter for anything else.
int letterIndexOf(const QString& text) {
    if (text.size() != 1) {
        return NoLetter;
    }
    const char16_t c = text.at(0).toLower().unicode();
    return c >= u'a' && c <= u'z' ? static_cast<int>(c - u'a') : NoLetter;
}

class LetterSelectorEdit final : public QLineEdit {
public:
    explicit LetterSelectorEdit(LetterSelector& box)
        : QLineEdit(&box)
        , m_box(box) {
        setMaxLength(1);
        // Pasting and undo go through the text; what they leave behind decides the selection too.
        setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[A-Za-z]?")), this));
        connect(this, &QLineEdit::textEdited, this, &LetterSelectorEdit::followEditedText);
    }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->matches(QKeySequence::Paste)) {
            m_box.takePasted(QGuiApplication::clipboard()->text());
            event->accept(); // refused or taken, the field never holds more than the selection shows
            return;
        }
        const bool plainTyping =
            !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        if (plainTyping && takeTyped(event->text())) {
            event->accept();
            return;
        }
        QLineEdit::keyPressEvent(event);
    }

    void inputMethodEvent(QInputMethodEvent* event) override {
        if (event->preeditString().isEmpty() && takeTyped(event->commitString())) {
            event->accept();
            return;
        }
        QLineEdit::inputMethodEvent(event);
    }

    // The combo box would select the item matching the field's text when editing finishes; at start that
    // is the "a" nobody chose. Typing already selected what was typed, so leaving has nothing to add.
    void focusOutEvent(QFocusEvent* event) override {
        const QSignalBlocker leavingChangesNothing(this);
        QLineEdit::focusOutEvent(event);
    }

    // The middle button pastes the X selection; it means what Ctrl+V means.
    void mouseReleaseEvent(QMouseEvent* event) override {
        const QClipboard* clipboard = QGuiApplication::clipboard();
        if (event->button() == Qt::MiddleButton && clipboard->supportsSelection()) {
            m_box.takePasted(clipboard->text(QClipboard::Selection));
            event->accept();
            return;
        }
        QLineEdit::mouseReleaseEvent(event);
    }

    // Dragging with the button held starts a drag in the window's design, so it never selects text here.
    void mouseMoveEvent(QMouseEvent* event) override {
        if (!(event->buttons() & Qt::LeftButton)) {
            QLineEdit::mouseMoveEvent(event);
        }
    }

private:
    // True when `text` was typed text that this field has dealt with: a letter selected, anything else
    // refused.
    bool takeTyped(const QString& text) {
        if (text.isEmpty() || !text.at(0).isPrint()) {
            return false; // editing and navigation keys keep their usual meaning
        }
        const int letter = letterIndexOf(text);
        if (letter != NoLetter) {
            m_box.setCurrentIndex(letter);
        }
        return true;
    }

    void followEditedText(const QString& text) {
        const int letter = letterIndexOf(text);
        if (letter != NoLetter) {
            m_box.setCurrentIndex(letter);
        } else if (text.isEmpty()) {
            m_box.setCurrentIndex(NoLetter); // an emptied field is an empty position
        }
    }

    LetterSelector& m_box;
};

} // namespace

LetterSelector::LetterSelector(int position, QWidget* parent)
    : QComboBox(parent) {
    const QString name = QStringLiteral("Position %1").arg(position);
    setObjectName(QStringLiteral("CB_Pos%1").arg(position));
    setAccessibleName(name);
    setEditable(true);
    setLineEdit(new LetterSelectorEdit(*this));
    lineEdit()->setAccessibleName(name);
    // Inline completion would act on the field's text behind the selection's back.
    setCompleter(nullptr);
    // Typing never adds items; the group is only ever what the lists select.
    setInsertPolicy(QComboBox::NoInsert);
    for (char letter = 'a'; letter <= 'z'; ++letter) {
        addItem(QString(QLatin1Char(letter)));
    }
    setCurrentIndex(NoLetter);
    setEditText(QStringLiteral("a"));
}

int LetterSelector::startingLetter() const {
    return currentIndex() != NoLetter ? currentIndex() : letterIndexOf(currentText());
}

void LetterSelector::keyPressEvent(QKeyEvent* event) {
    if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        QComboBox::keyPressEvent(event);
        return;
    }
    // An empty field has no place in the list: a move from there starts at "a".
    const int from = startingLetter();
    auto moved = [from](int by) { return from == NoLetter ? 0 : from + by; };
    int to = NoLetter;
    switch (event->key()) {
    case Qt::Key_Up:
        to = moved(-1);
        break;
    case Qt::Key_Down:
        to = moved(1);
        break;
    case Qt::Key_PageUp:
        to = moved(-PageLetters);
        break;
    case Qt::Key_PageDown:
        to = moved(PageLetters);
        break;
    case Qt::Key_Home:
        to = 0;
        break;
    case Qt::Key_End:
        to = vulo::LetterCount - 1;
        break;
    default:
        QComboBox::keyPressEvent(event);
        return;
    }
    setCurrentIndex(std::clamp(to, 0, vulo::LetterCount - 1));
    event->accept();
}

void LetterSelector::takePasted(const QString& text) {
    const QString trimmed = text.trimmed().toLower();
    if (const int letter = letterIndexOf(trimmed); letter != NoLetter) {
        setCurrentIndex(letter);
    } else if (const std::optional<vulo::TCodeGroup> group = vulo::GroupFromText(trimmed.toStdString())) {
        Q_EMIT groupPasted(*group);
    }
}

} // namespace vulo::ui
