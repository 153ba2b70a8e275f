// The message dialogs: the field, the translation through keyfile/, and the result to read, copy, save
// and print.
#include "ui/message/message_dialog.h"

#include "keyfile/message_lookup.h"
#include "keyfile/message_wording.h"
#include "keyfile/messages.h"
#include "keyfile/spelling_alphabet.h"
#include "ui/dialogs/user_dialogs.h"
#include "ui/files/held_save.h"
#include "ui/files/key_file_save.h"
#include "ui/pane/pane_table.h"
#include "ui/printing/table_printing.h"
#include "ui/speech/accessibility.h"

#include <QApplication>
#include <QClipboard>
#include <QDate>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextBlock>
#include <QVBoxLayout>

namespace vulo::ui {

namespace {

QString refusedAs(const QString& what, vulo::keyfile::MessageTextFault fault, std::size_t at) {
    return what + QString::fromStdString(vulo::keyfile::messageTextFaultText(fault, at)) + QLatin1Char('.');
}

// What each way asks for and calls itself.
struct WayWording {
    const char* caption;
    const char* prompt;
    const char* accessibleInput;
    const char* button;
    const char* copied;
    const char* proposedEnding;
};

const WayWording& wordingOf(MessageWay way) {
    static const WayWording encode{
        "Nachricht verschlüsseln",
        "&Nachricht als Stellen (Seite, Zeile, Spalte wie 3,12,4), getrennt durch Leerzeichen, Semikolon "
        "oder Zeilenumbruch:",
        "Stellen",
        "&Verschlüsseln",
        "Gruppen kopiert",
        "-Gruppen.txt"};
    static const WayWording decode{
        "Nachricht entschlüsseln",
        "&Nachricht als Gruppen aus fünf Buchstaben, Leerzeichen und Zeilenumbrüche beliebig:",
        "Gruppen",
        "&Entschlüsseln",
        "Stellen kopiert",
        "-Stellen.txt"};
    return way == MessageWay::Encode ? encode : decode;
}

} // namespace

MessageInput::MessageInput(QWidget* parent)
    : QPlainTextEdit(parent) {
    setTabChangesFocus(true);
}

QString MessageInput::whyNotWith(const QString& inserted) const {
    const QTextCursor caret = textCursor();
    const QString all = toPlainText();
    const QString before = all.left(caret.selectionStart());
    if (const qsizetype nul = inserted.indexOf(QChar(u'\0')); nul >= 0) {
        const auto at = std::size_t((before + inserted.left(nul)).toUtf8().size());
        return refusedAs(QStringLiteral("Einfügen abgelehnt: "), vulo::keyfile::MessageTextFault::NulByte,
                         at);
    }
    // Counted only where the text could be too long: a character is never more than three bytes.
    const qsizetype kept = all.size() - (caret.selectionEnd() - caret.selectionStart());
    if ((kept + inserted.size()) * 3 <= qsizetype(LongestMessageInWindow)) {
        return {};
    }
    const qsizetype bytes =
        before.toUtf8().size() + inserted.toUtf8().size() + all.mid(caret.selectionEnd()).toUtf8().size();
    if (bytes <= qsizetype(LongestMessageInWindow)) {
        return {};
    }
    return QStringLiteral("Abgelehnt: ") +
           QString::fromStdString(vulo::keyfile::messageLongerThanText(LongestMessageInWindow)) +
           QLatin1Char('.');
}

void MessageInput::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & Qt::ControlModifier)) {
        Q_EMIT translationAsked();
        return;
    }
    if (!event->text().isEmpty() && event->text().at(0).isPrint()) {
        if (const QString why = whyNotWith(event->text()); !why.isEmpty()) {
            Q_EMIT refused(why);
            return;
        }
    }
    QPlainTextEdit::keyPressEvent(event);
}

// Pasted text is taken whole or not at all: a message cut at the limit would lose its end unseen.
void MessageInput::insertFromMimeData(const QMimeData* source) {
    if (source == nullptr || !source->hasText()) {
        return;
    }
    if (const QString why = whyNotWith(source->text()); !why.isEmpty()) {
        Q_EMIT refused(why);
        return;
    }
    insertPlainText(source->text());
}

MessageDialog::MessageDialog(MessageWay way, QWidget& window, UserDialogs& dialogs, HeldSave& held,
                             MessageSource source, vulo::platform::System system)
    : QDialog(&window)
    , m_way(way)
    , m_window(window)
    , m_dialogs(dialogs)
    , m_held(held)
    , m_source(std::move(source))
    , m_system(system) {
    const WayWording& words = wordingOf(way);
    setObjectName(way == MessageWay::Encode ? QStringLiteral("encodeMessage")
                                            : QStringLiteral("decodeMessage"));
    setWindowTitle(QString::fromUtf8(words.caption));
    // While it is open the pane, and with it the table the message is read with, stays as it is.
    setWindowModality(Qt::WindowModal);

    auto* prompt = new QLabel(QString::fromUtf8(words.prompt), this);
    prompt->setWordWrap(true);
    input = new MessageInput(this);
    input->setObjectName(QStringLiteral("messageInput"));
    input->setAccessibleName(QString::fromUtf8(words.accessibleInput));
    prompt->setBuddy(input);
    translateButton = new QPushButton(QString::fromUtf8(words.button), this);
    translateButton->setToolTip(QKeySequence(Qt::CTRL | Qt::Key_Return).toString(QKeySequence::NativeText));
    translateButton->setAutoDefault(false);

    summary = new QLabel(this);
    summary->setObjectName(QStringLiteral("messageSummary"));
    summary->setWordWrap(true);
    summary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    result = new QPlainTextEdit(this);
    result->setObjectName(QStringLiteral("messageResult"));
    result->setAccessibleName(QStringLiteral("Ergebnis"));
    result->setReadOnly(true);
    // Read-only, but with a caret, so that the result is read line by line and a group letter by letter.
    result->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    result->setTabChangesFocus(true);
    result->setLineWrapMode(QPlainTextEdit::NoWrap);
    result->setFont(m_source.font);

    copyButton = new QPushButton(QStringLiteral("&Kopieren"), this);
    saveButton = new QPushButton(QStringLiteral("&Speichern…"), this);
    printButton = new QPushButton(QStringLiteral("&Drucken…"), this);
    spellButton = new QPushButton(QStringLiteral("&Buchstabieren"), this);
    spellButton->setToolTip(QStringLiteral("Die Gruppe am Cursor im Ergebnis buchstabieren"));
    closeButton = new QPushButton(QStringLiteral("Schließen"), this);
    for (QPushButton* button : {copyButton, saveButton, printButton, spellButton, closeButton}) {
        button->setAutoDefault(false);
    }
    for (QPushButton* button : {copyButton, saveButton, printButton, spellButton}) {
        button->setEnabled(false);
    }

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(prompt);
    layout->addWidget(input, 1);
    auto* asking = new QHBoxLayout;
    asking->addStretch();
    asking->addWidget(translateButton);
    layout->addLayout(asking);
    layout->addWidget(summary);
    layout->addWidget(result, 2);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {copyButton, saveButton, printButton, spellButton}) {
        buttons->addWidget(button);
    }
    buttons->addStretch();
    buttons->addWidget(closeButton);
    layout->addLayout(buttons);
    resize(640, 560);

    connect(input, &MessageInput::translationAsked, this, &MessageDialog::translate);
    connect(input, &MessageInput::refused, this, [this](const QString& why) {
        summary->setText(why);
        announce(*this, why);
    });
    connect(translateButton, &QPushButton::clicked, this, &MessageDialog::translate);
    connect(copyButton, &QPushButton::clicked, this, &MessageDialog::copy);
    connect(saveButton, &QPushButton::clicked, this, [this] { save(QDate::currentDate()); });
    connect(printButton, &QPushButton::clicked, this, &MessageDialog::print);
    connect(spellButton, &QPushButton::clicked, this, &MessageDialog::spellGroup);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
}

void MessageDialog::refuse(const QString& why) {
    // A result of another table, or of text no longer there, must not be copied or saved by mistake.
    showResult(MessageResult{});
    summary->setText(why);
    announceAndFocus(input, why);
}

void MessageDialog::translate() {
    // The pane may have changed since the dialog opened: the message is read with the table it holds now.
    if (const QString why = m_source.whyNot(); !why.isEmpty()) {
        refuse(why);
        return;
    }
    const QByteArray text = input->toPlainText().toUtf8();
    // Text put into the field another way than by keys or pasting (a screen reader may set it) is held to
    // the same limit.
    if (std::size_t(text.size()) > LongestMessageInWindow) {
        refuse(QString::fromStdString(
            vulo::keyfile::asSentence("Die Nachricht wurde nicht gelesen: " +
                                      vulo::keyfile::messageLongerThanText(LongestMessageInWindow))));
        return;
    }
    const MessageResult translated = translateMessage(
        m_way, std::string_view(text.constData(), std::size_t(text.size())), m_source.table.reading());
    if (!translated.refusal.isEmpty()) {
        refuse(translated.refusal);
        return;
    }
    m_checkCode = m_source.table.checkCode();
    showResult(translated);
    // The summary is heard first; the caret then waits at the start of the result, read line by line.
    announceAndFocus(result, translated.summary);
}

void MessageDialog::showResult(const MessageResult& translated) {
    m_result = translated;
    summary->setText(translated.summary);
    result->setPlainText(translated.lines.join(QLatin1Char('\n')));
    const QTextBlock first = result->document()->findBlockByNumber(
        std::min(translated.firstResultLine, result->document()->blockCount() - 1));
    result->setTextCursor(QTextCursor(first));
    const bool any = !translated.lines.isEmpty();
    for (QPushButton* button : {copyButton, saveButton, printButton, spellButton}) {
        button->setEnabled(any);
    }
}

void MessageDialog::copy() {
    if (m_result.lines.isEmpty()) {
        return;
    }
    QApplication::clipboard()->setText(m_result.copied);
    announce(*this, QString::fromUtf8(wordingOf(m_way).copied));
}

// UTF-8, lines ending in LF: the very bytes vulo-table prints for the same message, so that both can be
// compared or put together, and nothing typed is lost to a code page. A key file keeps Windows-1252 because
// its layout says so; a message's text is no key file, and a typed item may hold any character.
void MessageDialog::save(const QDate& today) {
    if (m_result.lines.isEmpty()) {
        return;
    }
    const std::string text = (m_result.lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toStdString();
    const QString proposed =
        today.toString(QStringLiteral("ddMMyyyy")) + QString::fromUtf8(wordingOf(m_way).proposedEnding);
    m_held.run([&] {
        return saveMessage(*this, m_dialogs, text, m_checkCode, proposed, m_source.keyFiles(), m_system)
                   .outcome == SaveOutcome::Saved;
    });
}

void MessageDialog::print() {
    if (!m_result.lines.isEmpty()) {
        printWithDialog(*this, m_dialogs, m_source.font, m_result.lines);
    }
}

void MessageDialog::spellGroup() {
    const QTextCursor caret = result->textCursor();
    const QString line = caret.block().text();
    const int at = caret.positionInBlock();
    // A group is five letters a to z standing alone; the words around it are places and numbers.
    static const QRegularExpression group(QStringLiteral("(?<![\\p{L}?])[a-z]{5}(?![\\p{L}])"));
    QString found;
    for (QRegularExpressionMatchIterator each = group.globalMatch(line); each.hasNext();) {
        const QRegularExpressionMatch match = each.next();
        if (found.isEmpty() || (match.capturedStart() <= at && at <= match.capturedEnd())) {
            found = match.captured();
        }
    }
    if (found.isEmpty()) {
        announce(*this, QStringLiteral("Keine Gruppe in dieser Zeile"));
        return;
    }
    QStringList names;
    for (const QChar letter : found) {
        names << QString::fromUtf8(vulo::keyfile::spellingName(char(letter.unicode())));
    }
    announce(*this, QStringLiteral("Gruppe ") +
                        QString::fromStdString(vulo::keyfile::lettersApart(found.toStdString())) +
                        QStringLiteral(" — ") + names.join(QLatin1Char(' ')));
}

} // namespace vulo::ui
