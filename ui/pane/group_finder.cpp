// The group search: the pane's text read as a key file, so that places are counted exactly as the decode
// index and vulo-table --verify count them, whatever the pane was filled from.
#include "ui/pane/group_finder.h"

#include "keyfile/key_file_layout.h"
#include "ui/pane/output_pane.h"
#include "ui/pane/pane_table.h"
#include "ui/speech/accessibility.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QValidator>

#include <algorithm>
#include <functional>
#include <utility>

namespace vulo::ui {

namespace {

// Up to five letters, either case. Spaces around them, as a group copied out of a message often has, are
// dropped as they come, as the selectors drop them from a pasted group; the letters stay as they were given.
class GroupValidator final : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString& input, int& position) const override {
        const qsizetype leading =
            std::find_if_not(input.cbegin(), input.cend(), [](QChar c) { return c.isSpace(); }) -
            input.cbegin();
        const QString letters = input.trimmed();
        const bool allLetters = std::ranges::all_of(
            letters, [](QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); });
        if (!allLetters || letters.size() > vulo::GroupLength) {
            return Invalid;
        }
        if (letters != input) {
            position = int(std::clamp<qsizetype>(position - leading, 0, letters.size()));
            input = letters;
        }
        // Fewer letters are acceptable too: Return then asks for five instead of doing nothing.
        return Acceptable;
    }
};

// The field of the search. What it refuses, typed or pasted, it says, rather than leaving a key unanswered.
class GroupField final : public QLineEdit {
public:
    GroupField(QWidget* parent, std::function<void(const QString&)> say)
        : QLineEdit(parent)
        , m_say(std::move(say)) {
        setValidator(new GroupValidator(this));
    }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        const bool plainTyping =
            !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        if (event->matches(QKeySequence::Paste)) {
            refuseOr(event, QGuiApplication::clipboard()->text(), [](const QString&) {
                return QStringLiteral("Einfügen abgelehnt, nur eine Gruppe aus fünf Buchstaben");
            });
        } else if (plainTyping && !event->text().isEmpty() && event->text().at(0).isPrint()) {
            refuseOr(event, event->text(), [](const QString& typed) {
                const bool letter =
                    typed.size() == 1 && typed.at(0).isLetter() && typed.at(0).unicode() < 0x80;
                return letter
                           ? QStringLiteral("%1 abgelehnt, schon fünf Buchstaben").arg(spelledLetters(typed))
                           : QStringLiteral("%1 abgelehnt, nur Buchstaben a bis z")
                                 .arg(spelledLetters(typed));
            });
        } else {
            QLineEdit::keyPressEvent(event);
        }
    }

private:
    // Lets the field take `inserted` in place of its selection where the validator takes the result, and
    // says `refusal` of it otherwise. A typed space is refused too: the validator only drops it, as it drops
    // the spaces around a pasted group.
    template <typename Refusal> void refuseOr(QKeyEvent* event, const QString& inserted, Refusal refusal) {
        QString after = text();
        const int from = hasSelectedText() ? selectionStart() : cursorPosition();
        after.replace(from, selectedText().size(), inserted);
        int position = from + int(inserted.size());
        const bool typedSpace = event->text() == inserted && inserted.trimmed().isEmpty();
        if (typedSpace || validator()->validate(after, position) == QValidator::Invalid) {
            m_say(refusal(inserted));
            event->accept();
            return;
        }
        QLineEdit::keyPressEvent(event);
    }

    std::function<void(const QString&)> m_say;
};

} // namespace

std::optional<std::vector<vulo::keyfile::GroupPlace>> placesInTable(const QString& paneText,
                                                                    const QString& group) {
    const vulo::keyfile::KeyFileReading reading = vulo::keyfile::readKeyFileText(keyFileBytesOf(paneText));
    if (!reading.wellFormed()) {
        return std::nullopt;
    }
    const std::string wanted = group.toLower().toStdString();
    std::vector<vulo::keyfile::GroupPlace> places;
    for (const vulo::keyfile::PlacedGroup& placed : reading.groups) {
        if (placed.text() == wanted) {
            places.push_back(placed.place);
        }
    }
    return places;
}

GroupFinder::GroupFinder(OutputPane& pane, QWidget* parent)
    : QFrame(parent)
    , m_pane(pane) {
    setObjectName(QStringLiteral("groupFinder"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    auto* caption = new QLabel(QStringLiteral("Gruppe suchen:"), this);
    // No length limit of the field's own: it would cut a pasted group with spaces before they are dropped.
    field = new GroupField(this, [this](const QString& refusal) { say(refusal); });
    field->setObjectName(QStringLiteral("groupSearch"));
    field->setAccessibleName(QStringLiteral("Gruppe suchen"));
    caption->setBuddy(field);
    result = new QLabel(this);
    result->setObjectName(QStringLiteral("groupFound"));
    result->setWordWrap(true);
    result->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(6, 6, 6, 6);
    column->addWidget(caption);
    column->addWidget(field);
    column->addWidget(result, 1);
    connect(field, &QLineEdit::returnPressed, this, &GroupFinder::find);
    hide();
}

void GroupFinder::open(QWidget* returnFocusTo) {
    if (!isVisible()) {
        m_returnFocusTo = returnFocusTo;
    }
    show();
    raise();
    field->selectAll();
    field->setFocus(Qt::ShortcutFocusReason);
}

void GroupFinder::close() {
    hide();
    result->clear();
    QWidget* back = m_returnFocusTo;
    m_returnFocusTo = nullptr;
    if (back != nullptr && back->isEnabled() && back->isVisible()) {
        back->setFocus(Qt::OtherFocusReason);
    } else {
        m_pane.setFocus(Qt::OtherFocusReason);
    }
}

void GroupFinder::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QFrame::keyPressEvent(event);
}

void GroupFinder::say(const QString& what) {
    result->setText(what);
    announceAndFocus(field, what);
}

// A group looked up leaves the field empty for the next one: the answer names the group it is about.
void GroupFinder::find() {
    const QString group = field->text().toLower();
    if (group.size() != vulo::GroupLength) {
        say(QStringLiteral("Bitte fünf Buchstaben eingeben"));
        return;
    }
    field->clear();
    const auto places = placesInTable(m_pane.toPlainText(), group);
    if (!places) {
        say(QString::fromUtf8(NoTableInPane));
        return;
    }
    if (places->empty()) {
        say(QStringLiteral("Gruppe %1 nicht in der Tabelle").arg(spelledLetters(group)));
        return;
    }
    m_pane.showGroup(places->front());
    say(QStringLiteral("Gruppe %1: %2")
            .arg(spelledLetters(group), QString::fromStdString(vulo::keyfile::placesText(*places))));
}

} // namespace vulo::ui
