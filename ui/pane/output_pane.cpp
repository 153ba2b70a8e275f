// The output pane's limit on typed and pasted text, and its text as CR LF lines.
#include "ui/pane/output_pane.h"

#include "generator/table_text.h"
#include "ui/pane/pane_menu.h"

#include <QContextMenuEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QUrl>

namespace vulo::ui {

namespace {

int crLfLength(const QString& text) {
    return static_cast<int>(text.size() + text.count(QLatin1Char('\n')));
}

} // namespace

OutputPane::OutputPane(QWidget* parent)
    : QPlainTextEdit(parent) {
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab walks on to the next control as everywhere else. A pasted tab character is kept and saved like
    // any other text the user puts into the pane.
    setTabChangesFocus(true);
    // A group shown stays marked only as long as the caret stands at it.
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, &OutputPane::unmarkGroup);
    connect(this, &QPlainTextEdit::textChanged, this, &OutputPane::unmarkGroup);
}

int OutputPane::textLength() const {
    const QTextDocument* doc = document();
    // characterCount() includes the closing paragraph separator; every other separator is a line break.
    return doc->characterCount() - 1 + (doc->blockCount() - 1);
}

namespace {

QString withCrLf(QString text) {
    return text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
}

} // namespace

QString OutputPane::textWithCrLf() const {
    return withCrLf(toPlainText());
}

QString OutputPane::givenTableWithCrLf() const {
    return withCrLf(m_givenTable);
}

void OutputPane::appendWhole(const QString& textWithCrLf) {
    QString text = textWithCrLf;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(text);
}

// What the pane holds is known before it changes, so that whoever follows its text learns both at once.
void OutputPane::clearText() {
    m_givenTable.clear();
    clear();
}

void OutputPane::appendTable(const std::string& tableText) {
    QString text = QString::fromLatin1(tableText.data(), qsizetype(tableText.size()));
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    m_givenTable = holdsText() ? QString() : text;
    // One Ctrl+Z must not take a whole table away: its arrival is no step to undo, and what was typed
    // before it is no longer there to come back.
    document()->setUndoRedoEnabled(false);
    appendWhole(text);
    document()->setUndoRedoEnabled(true);
}

void OutputPane::replaceWithTable(const std::string& tableText) {
    m_givenTable.clear();
    clear();
    appendTable(tableText);
}

// Compared as it stands, so that an edit the user takes back leaves the table as it was given.
bool OutputPane::holdsTableAsGiven() const {
    return !m_givenTable.isEmpty() && toPlainText() == m_givenTable;
}

void OutputPane::showGroup(const vulo::keyfile::GroupPlace& place) {
    const QTextBlock block = document()->findBlockByNumber(vulo::RowLineIndex(place.page, place.row));
    QTextCursor cursor(block);
    cursor.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor,
                        static_cast<int>(vulo::GroupOffsetInRow(place.column)));
    // Marked for the eye only: a selection would be replaced by the next key typed, Return included.
    QTextEdit::ExtraSelection mark;
    mark.cursor = cursor;
    mark.cursor.movePosition(QTextCursor::Right, QTextCursor::KeepAnchor, vulo::GroupLength);
    mark.format.setBackground(palette().highlight());
    mark.format.setForeground(palette().highlightedText());
    setTextCursor(cursor);
    setExtraSelections({mark});
    ensureCursorVisible();
}

void OutputPane::unmarkGroup() {
    if (!extraSelections().isEmpty()) {
        setExtraSelections({});
    }
}

bool OutputPane::wouldPassLimit(const QString& inserted) const {
    const int selected =
        crLfLength(textCursor().selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n')));
    return textLength() - selected + crLfLength(inserted) > MaximumLength;
}

void OutputPane::keyPressEvent(QKeyEvent* event) {
    // Shift+F10 opens the menu where the menu key does, at the text cursor; X sends only the menu key.
    if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) {
        const QPoint at = cursorRect().center();
        QContextMenuEvent menuEvent(QContextMenuEvent::Keyboard, at, viewport()->mapToGlobal(at));
        contextMenuEvent(&menuEvent);
        return;
    }
    const bool lineBreak = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const QString inserted = lineBreak ? QStringLiteral("\n") : event->text();
    const bool printable = lineBreak || (!inserted.isEmpty() && inserted.at(0).isPrint()) || inserted == "\t";
    if (printable && wouldPassLimit(inserted)) {
        event->accept(); // refused: the pane stays as it is
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void OutputPane::insertFromMimeData(const QMimeData* source) {
    if (source != nullptr && source->hasText() && wouldPassLimit(source->text())) {
        return;
    }
    QPlainTextEdit::insertFromMimeData(source);
}

std::optional<QString> OutputPane::droppedFile(const QMimeData* data) {
    if (data == nullptr || !data->hasUrls()) {
        return std::nullopt;
    }
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile()) {
            return url.toLocalFile();
        }
    }
    return std::nullopt;
}

void OutputPane::contextMenuEvent(QContextMenuEvent* event) {
    openPaneMenu(*this, event->pos(), event->globalPos(), m_menuActions);
}

void OutputPane::dragEnterEvent(QDragEnterEvent* event) {
    if (droppedFile(event->mimeData())) {
        event->acceptProposedAction();
        return;
    }
    QPlainTextEdit::dragEnterEvent(event);
}

void OutputPane::dragMoveEvent(QDragMoveEvent* event) {
    if (droppedFile(event->mimeData())) {
        event->acceptProposedAction();
        return;
    }
    QPlainTextEdit::dragMoveEvent(event);
}

void OutputPane::dropEvent(QDropEvent* event) {
    if (const std::optional<QString> file = droppedFile(event->mimeData())) {
        event->acceptProposedAction();
        Q_EMIT fileDropped(*file);
        return;
    }
    QPlainTextEdit::dropEvent(event);
}

} // namespace vulo::ui
