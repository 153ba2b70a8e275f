// The pane's text as screen readers read it, with every offset they ask about kept inside the text.
#pragma once

class QAccessibleInterface;
class QPlainTextEdit;

namespace vulo::ui {

// Qt's own text object of a plain text edit asks its text cursor for the offset one past the end when a
// screen reader wants the size of the last character (Orca's flat review, KP_8, asks as it starts), and for
// offset -1 when text is wanted before the start: each prints "QTextCursor::setPosition: Position … out of
// range". This one reads the text as Qt's does, but answers such questions with nothing instead. It also
// counts the pane's open context menu as its child, which Qt leaves nobody's. Both still so in 6.8:
// QAccessibleTextWidget in src/widgets/accessible/qaccessiblewidgets.cpp calls QTextCursor::setPosition()
// unclamped (characterRect() through text(offset, offset + 1), textBeforeOffset() with boundaries.first - 1,
// textAfterOffset(), textAtOffset(), setCursorPosition(), insertText()), and _q_ac_childWidgets() there
// leaves every QMenu out of its widget's children; so it stays on for every version.
QAccessibleInterface* accessiblePaneText(QPlainTextEdit* pane);

} // namespace vulo::ui
