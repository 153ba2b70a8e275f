// The letter selector's edit field and the name screen readers announce for it.
#include "ui/letter_selector.h"

#include "generator/code_group.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>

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
    explicit LetterSelectorEdit(QComboBox& box)
        : QLineEdit(&box)
        , m_box(box) {
        setMaxLength(1);
        // Pasting and undo go through the text; what they leave behind decides the selection too.
        setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[A-Za-z]?")), this));
        connect(this, &QLineEdit::textEdited, this, &LetterSelectorEdit::followEditedText);
    }

protected:
    void keyPressEvent(QKeyEvent* event) override {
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

    QComboBox& m_box;
};

// Qt names an editable combo box on Linux by its text, so each selector would be announced as its letter.
// The selector's own accessible name says which position it is; the letter stays its value.
class LetterSelectorAccessible final : public QAccessibleWidget {
public:
    explicit LetterSelectorAccessible(QWidget* selector)
        : QAccessibleWidget(selector, QAccessible::ComboBox) {}

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Value) {
            return static_cast<const QComboBox*>(widget())->currentText();
        }
        return QAccessibleWidget::text(kind);
    }
};

QAccessibleInterface* accessibleForSelector(const QString& className, QObject* object) {
    if (className == QLatin1String("LetterSelector") && object != nullptr && object->isWidgetType()) {
        return new LetterSelectorAccessible(static_cast<QWidget*>(object));
    }
    return nullptr;
}

void installSelectorAccessibility() {
    // A factory installed twice would be asked twice; once per process is enough.
    static const bool installed = [] {
        QAccessible::installFactory(accessibleForSelector);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace

LetterSelector::LetterSelector(int position, QWidget* parent)
    : QComboBox(parent) {
    installSelectorAccessibility();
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
