// The pane's accessible text: Qt's reading of a plain text edit, with offsets held to the text.
#include "ui/qt_workarounds/pane_text.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStringList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <utility>

namespace vulo::ui {

namespace {

// Lets a screen reader read, navigate, select and edit a plain text edit through Qt's accessible
// text interfaces. Nothing is cached: each answer is taken afresh from the pane's document, its
// text cursor or its child menus. Offsets from outside mostly pass through inText() first; then
// cursorOver() or boundaryAround() turns them into a range, and textOf() reports that range along
// with its text. characterRect() and attributes() check offsets themselves, since for them one
// outside the text has no answer. An open menu is added on top of the base class's children, so
// childCount(), child() and indexOfChild() must agree on its index.
class PaneTextAccessible final : public QAccessibleWidget,
                                 public QAccessibleTextInterface,
                                 public QAccessibleEditableTextInterface {
public:
    explicit PaneTextAccessible(QPlainTextEdit* pane)
        : QAccessibleWidget(pane, QAccessible::EditableText) {}

    // Each cast shifts the pointer to the matching base. The result travels as void*, so returning
    // plain `this` would make the caller use the wrong part of the object.
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) {
            return static_cast<QAccessibleTextInterface*>(this);
        }
        if (type == QAccessible::EditableTextInterface) {
            return static_cast<QAccessibleEditableTextInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.selectableText = true;
        state.multiLine = true;
        state.readOnly = pane()->isReadOnly();
        state.editable = !pane()->isReadOnly();
        return state;
    }

    QString text(QAccessible::Text kind) const override {
        return kind == QAccessible::Value ? pane()->toPlainText() : QAccessibleWidget::text(kind);
    }

    // The pane's open context menu is a window of its own, which Qt counts as nobody's child; a screen
    // reader then takes it for a menu that is gone (Orca: "ZOMBIE … index is -1") and leaves it out of what
    // it presents. Counted as the pane's last child, it stands in the window's tree with its name.
    int childCount() const override {
        // With three ordinary children and a menu open the count is 4 and the menu has index 3;
        // child() and indexOfChild() use the same base count as that index.
        return QAccessibleWidget::childCount() + (openMenu() != nullptr ? 1 : 0);
    }

    QAccessibleInterface* child(int index) const override {
        QMenu* menu = openMenu();
        if (menu != nullptr && index == QAccessibleWidget::childCount()) {
            return QAccessible::queryAccessibleInterface(menu);
        }
        return QAccessibleWidget::child(index);
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        QMenu* menu = openMenu();
        if (menu != nullptr && child != nullptr && child->object() == menu) {
            return QAccessibleWidget::childCount();
        }
        return QAccessibleWidget::indexOfChild(child);
    }

    // Replacing the value replaces the whole text, and is ignored while the pane is read-only.
    // Other kinds go to the base class.
    void setText(QAccessible::Text kind, const QString& text) override {
        if (kind != QAccessible::Value) {
            QAccessibleWidget::setText(kind, text);
        } else if (!pane()->isReadOnly()) {
            pane()->setPlainText(text);
        }
    }

    // --- Text ------------------------------------------------------------------------------------------
    // The offsets lie between characters, 0 before the first to characterCount() after the last.
    int characterCount() const override { return pane()->document()->characterCount() - 1; }

    QString text(int startOffset, int endOffset) const override {
        const int start = inText(startOffset);
        const int end = inText(endOffset);
        // An empty or reversed range gives no text; so does one wholly past the end, as both
        // offsets are clamped to the same place.
        if (end <= start) {
            return {};
        }
        // QTextCursor marks line breaks in selected text with the paragraph separator. Swapping
        // one character for one keeps the length equal to the offsets' distance.
        return cursorOver(start, end)
            .selectedText()
            .replace(QChar(QChar::ParagraphSeparator), QLatin1Char('\n'));
    }

    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                         int* endOffset) const override {
        return textOf(boundaryAround(inText(offset), boundary), startOffset, endOffset);
    }

    // The end of the piece around the offset is where the next begins, so the search runs again
    // from there. By character in "abc", offset 0 gives 0 to 1, then 1 to 2: "b".
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                            int* endOffset) const override {
        return textOf(boundaryAround(boundaryAround(inText(offset), boundary).second, boundary), startOffset,
                      endOffset);
    }

    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                             int* endOffset) const override {
        const QPair<int, int> around = boundaryAround(inText(offset), boundary);
        // Nothing stands before the first piece, so the range is empty at 0. Going on would hand
        // -1 to boundaryAround(), which sets its cursor without clamping.
        if (around.first <= 0) {
            return textOf({0, 0}, startOffset, endOffset);
        }
        return textOf(boundaryAround(around.first - 1, boundary), startOffset, endOffset);
    }

    // --- Caret and selection ---------------------------------------------------------------------------
    int cursorPosition() const override { return pane()->textCursor().position(); }

    void setCursorPosition(int position) override {
        // textCursor() returns a copy, so the pane's caret moves only once the cursor is set back.
        // Moving without keeping the anchor also drops a selection.
        QTextCursor cursor = pane()->textCursor();
        cursor.setPosition(inText(position));
        pane()->setTextCursor(cursor);
    }

    int selectionCount() const override { return pane()->textCursor().hasSelection() ? 1 : 0; }

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
        const QTextCursor cursor = pane()->textCursor();
        const bool selected = selectionIndex == 0 && cursor.hasSelection();
        *startOffset = selected ? cursor.selectionStart() : 0;
        *endOffset = selected ? cursor.selectionEnd() : 0;
    }

    // A plain text edit has a single selection, so adding one replaces the one there.
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }

    void removeSelection(int selectionIndex) override {
        if (selectionIndex == 0) {
            QTextCursor cursor = pane()->textCursor();
            cursor.clearSelection();
            pane()->setTextCursor(cursor);
        }
    }

    void setSelection(int selectionIndex, int startOffset, int endOffset) override {
        if (selectionIndex == 0) {
            // The caret lands at endOffset even when that is the smaller, so a selection can run
            // backwards.
            pane()->setTextCursor(cursorOver(inText(startOffset), inText(endOffset)));
        }
    }

    // --- Where characters stand ------------------------------------------------------------------------
    // After the last character there is none: it has no place, as before the first.
    QRect characterRect(int offset) const override {
        if (offset < 0 || offset >= characterCount()) {
            return {};
        }
        QTextCursor cursor(pane()->document());
        cursor.setPosition(offset);
        const QRect caret = pane()->cursorRect(cursor);
        const QChar character = pane()->document()->characterAt(offset);
        // The caret's rectangle gives place and height but not the character's width, which comes
        // from the font. A line break takes up no width.
        const int width =
            character == QChar::ParagraphSeparator ? 0 : pane()->fontMetrics().horizontalAdvance(character);
        return {pane()->viewport()->mapToGlobal(caret.topLeft()), QSize(width, caret.height())};
    }

    int offsetAtPoint(const QPoint& point) const override {
        return pane()->cursorForPosition(pane()->viewport()->mapFromGlobal(point)).position();
    }

    // Qt does nothing here for a plain text edit either (QAccessiblePlainTextEdit::scrollToSubstring(), 6.8).
    void scrollToSubstring(int, int) override {}

    // The pane's text has one font: each line is one run, its attributes those of the pane.
    QString attributes(int offset, int* startOffset, int* endOffset) const override {
        // As Qt reads them: -2 is the caret, and the end (-1, or the offset after the last character) the
        // last character, which screen readers ask about at a caret there.
        if (offset == -2) {
            // The caret must be resolved first, as it may stand at the end: in "abc" with the
            // caret last, -2 becomes 3, and the next check makes that 2.
            offset = cursorPosition();
        }
        if (offset == -1 || offset == characterCount()) {
            offset = characterCount() - 1;
        }
        // In an empty text the step above turns 0 into -1, so it ends here too, before a block is
        // looked up.
        if (offset < 0 || offset > characterCount()) {
            *startOffset = -1;
            *endOffset = -1;
            return {};
        }
        // A run is a piece of a line's text as the document holds it, or the line's end.
        const QTextBlock block = pane()->document()->findBlock(offset);
        // A block's length counts its closing separator, and for the last block that lies beyond
        // characterCount(). In "ab\ncd" the second line starts at 3 with length 3, and its end is
        // held to 5 rather than 6.
        const int blockEnd = std::min(block.position() + block.length(), characterCount());
        *startOffset = block.position();
        *endOffset = blockEnd;
        // Each fragment passed over moves the start to its end. If none holds the offset, what
        // remains is the line's end: in "ab\ncd", offset 2 gives 2 to 3, while offset 4 gives 3 to
        // 5.
        for (QTextBlock::iterator piece = block.begin(); !piece.atEnd(); ++piece) {
            const QTextFragment fragment = piece.fragment();
            if (fragment.contains(offset)) {
                *startOffset = std::max(fragment.position(), block.position());
                *endOffset = std::min(fragment.position() + fragment.length(), blockEnd);
                break;
            }
            *startOffset = fragment.position() + fragment.length();
        }
        // In the order Qt gives them, so that a screen reader hears no difference.
        const QFont font = pane()->font();
        QStringList attributes{QStringLiteral("font-family:\"%1\"").arg(escaped(font.family()))};
        // A font sized in pixels has a point size of -1, and then no size is given.
        if (font.pointSize() > 0) {
            attributes << QStringLiteral("font-size:%1pt").arg(font.pointSize());
        }
        attributes << (font.weight() > QFont::Normal ? QStringLiteral("font-weight:bold")
                                                     : QStringLiteral("font-weight:normal"));
        attributes << (font.style() == QFont::StyleNormal ? QStringLiteral("font-style:normal")
                                                          : QStringLiteral("font-style:italic"));
        attributes << QStringLiteral("text-position:baseline");
        static const std::pair<Qt::Alignment, const char*> alignments[] = {{Qt::AlignLeft, "left"},
                                                                           {Qt::AlignRight, "right"},
                                                                           {Qt::AlignHCenter, "center"},
                                                                           {Qt::AlignJustify, "justify"}};
        // Only the horizontal flags are compared, and for equality: a vertical flag does not
        // disturb the match, while a combination of horizontal ones matches no entry and adds no
        // text-align.
        const Qt::Alignment aligned = block.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
        for (const auto& [alignment, name] : alignments) {
            if (aligned == alignment) {
                attributes << QStringLiteral("text-align:") + QLatin1String(name);
            }
        }
        return attributes.join(QLatin1Char(';')) + QLatin1Char(';');
    }

    // --- Editing ---------------------------------------------------------------------------------------
    void deleteText(int startOffset, int endOffset) override {
        cursorOver(inText(startOffset), inText(endOffset)).removeSelectedText();
    }

    void insertText(int offset, const QString& text) override {
        QTextCursor cursor(pane()->document());
        cursor.setPosition(inText(offset));
        cursor.insertText(text);
    }

    void replaceText(int startOffset, int endOffset, const QString& text) override {
        QTextCursor cursor = cursorOver(inText(startOffset), inText(endOffset));
        // Removing the selection leaves the cursor where the text stood, so the new text goes in
        // there: replacing 1 to 3 of "abcd" with "X" gives "aXd".
        cursor.removeSelectedText();
        cursor.insertText(text);
    }

private:
    // The cast holds because the constructor accepts nothing but a QPlainTextEdit.
    QPlainTextEdit* pane() const { return static_cast<QPlainTextEdit*>(widget()); }

    QMenu* openMenu() const {
        // Menus deeper in the tree are not looked at, and hidden ones are passed over, since a
        // menu may outlive its showing.
        for (QMenu* menu : pane()->findChildren<QMenu*>(Qt::FindDirectChildrenOnly)) {
            if (menu->isVisible()) {
                return menu;
            }
        }
        return nullptr;
    }

    // An offset as screen readers give it, held inside the text: -1 stands for the end, -2 for the caret.
    int inText(int offset) const {
        if (offset == -2) {
            offset = cursorPosition();
        } else if (offset == -1) {
            offset = characterCount();
        }
        // Clamping comes after the special values, or -1 and -2 would both become 0. In "abc", 7
        // becomes 3 and -5 becomes 0.
        return std::clamp(offset, 0, characterCount());
    }

    // Both offsets must already lie in the text. The anchor stays at `start` and the position goes
    // to `end`, in whichever order they come.
    QTextCursor cursorOver(int start, int end) const {
        QTextCursor cursor(pane()->document());
        cursor.setPosition(start);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        return cursor;
    }

    // The offset must already be inside the text; only the bounds found are clamped here.
    QPair<int, int> boundaryAround(int offset, QAccessible::TextBoundaryType boundary) const {
        QTextCursor cursor(pane()->document());
        cursor.setPosition(offset);
        const QPair<int, int> found = QAccessible::qAccessibleTextBoundaryHelper(cursor, boundary);
        return {inText(found.first), inText(found.second)};
    }

    // Both pointers are written unconditionally, so they must not be null.
    QString textOf(QPair<int, int> range, int* startOffset, int* endOffset) const {
        *startOffset = range.first;
        *endOffset = range.second;
        return text(range.first, range.second);
    }

    static QString escaped(QString family) {
        // The backslash must come first, or those put before the other characters would be
        // doubled. A family "A;B" becomes "A\;B", so its semicolon does not read as the end of the
        // attribute.
        for (const QChar special : {u'\\', u':', u',', u'=', u';', u'"'}) {
            family.replace(special, QStringLiteral("\\") + special);
        }
        return family;
    }
};

} // namespace

// Makes a new object at each call, which the caller has to take over.
QAccessibleInterface* accessiblePaneText(QPlainTextEdit* pane) {
    return new PaneTextAccessible(pane);
}

} // namespace vulo::ui
