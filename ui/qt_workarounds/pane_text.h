// The pane's text as screen readers read it, with every offset they ask about kept inside the text.
#pragma once

#include <QtGlobal>

#if QT_VERSION < QT_VERSION_CHECK(6, 5, 0)

class QAccessibleInterface;
class QPlainTextEdit;

namespace vulo::ui {

// Qt 6.4's own text object of a plain text edit asks its text cursor for the offset one past the end when a
// screen reader wants the size of the last character (Orca's flat review, KP_8, asks as it starts), and for
// offset -1 when text is wanted before the start: each prints "QTextCursor::setPosition: Position … out of
// range". This one reads the text as Qt's does, but answers such questions with nothing instead. It also
// counts the pane's open context menu as its child, which Qt leaves nobody's.
QAccessibleInterface* accessiblePaneText(QPlainTextEdit* pane);

} // namespace vulo::ui

#endif
