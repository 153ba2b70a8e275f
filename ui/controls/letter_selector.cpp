// The letter selector: its edit field, its list keys, and what pasting into it means.
#include "ui/controls/letter_selector.h"

#include "ui/speech/accessibility.h"

#include <QClipboard>
#include <QFocusEvent>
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

const QString EmptyWord = QStringLiteral("leer");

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
        // Screen readers read an editable selector's value from its field, and an empty field by the
        // field's name: the name says that it is empty, or position 5 would be heard twice.
        connect(this, &QLineEdit::textChanged, this, [this](const QString& shown) {
            setAccessibleName(shown.isEmpty() ? EmptyWord : m_box.accessibleName());
        });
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

    // Tab into a field selects its text, and a screen reader says "a selected" on arrival and "no longer
    // selected" on the next key. The one letter is replaced by typing anyway, so nothing is selected.
    void focusInEvent(QFocusEvent* event) override {
        QFocusEvent arrived(event->type(), Qt::OtherFocusReason);
        QLineEdit::focusInEvent(&arrived);
    }

    void inputMethodEvent(QInputMethodEvent* event) override {
        if (event->preeditString().isEmpty() && takeTyped(event->commitString())) {
            event->accept();
            return;
        }
        QLineEdit::inputMethodEvent(event);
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
    // refused. Either is said: with a screen reader's key echo off a key is otherwise silent, and with it
    // on a refused key sounds like a taken one.
    bool takeTyped(const QString& text) {
        if (text.isEmpty() || !text.at(0).isPrint()) {
            return false; // editing and navigation keys keep their usual meaning
        }
        const int letter = letterIndexOf(text);
        if (letter != NoLetter) {
            Q_EMIT m_box.letterChosen(letter);
            announce(m_box, text.toLower());
        } else {
            announce(m_box, QStringLiteral("%1 abgelehnt, nur Buchstaben a bis z").arg(spelledLetters(text)));
        }
        return true;
    }

    // Undo, a dropped letter or an emptied field: what the field now holds is the choice, and the window
    // shows it back as the list's item, in lower case.
    void followEditedText(const QString& text) { Q_EMIT m_box.letterChosen(letterIndexOf(text)); }

    LetterSelector& m_box;
};

} // namespace

LetterSelector::LetterSelector(int position, QWidget* parent)
    : QComboBox(parent)
    , m_position(position) {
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
    // The list itself chose: a picked item, the mouse wheel, or a program that sets the index; and an item
    // picked that was shown already.
    connect(this, &QComboBox::currentIndexChanged, this, &LetterSelector::letterChosen);
    connect(this, &QComboBox::activated, this, &LetterSelector::letterChosen);
}

void LetterSelector::showLetter(int letter) {
    const QSignalBlocker notAChoice(this);
    if (currentIndex() != letter) {
        setCurrentIndex(letter);
    }
    const QString shown = letter == NoLetter ? QString() : itemText(letter);
    if (lineEdit()->text() != shown) {
        lineEdit()->setText(shown);
    }
}

QString LetterSelector::spokenValue() const {
    return currentText().isEmpty() ? EmptyWord : currentText();
}

void LetterSelector::keyPressEvent(QKeyEvent* event) {
    if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        QComboBox::keyPressEvent(event);
        return;
    }
    // An empty field has no place in the list: a move from there starts at "a".
    const int from = currentIndex();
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
    Q_EMIT letterChosen(std::clamp(to, 0, vulo::LetterCount - 1));
    event->accept();
}

void LetterSelector::takePasted(const QString& text) {
    const QString trimmed = text.trimmed().toLower();
    if (const int letter = letterIndexOf(trimmed); letter != NoLetter) {
        Q_EMIT letterChosen(letter);
    } else if (const std::optional<vulo::TCodeGroup> group = vulo::GroupFromText(trimmed.toStdString())) {
        Q_EMIT groupPasted(*group);
    }
}

} // namespace vulo::ui
