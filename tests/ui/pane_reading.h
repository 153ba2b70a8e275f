// Reading the pane in tests: the group shown at the caret, marked for the eye and never selected.
#pragma once

#include <QPlainTextEdit>
#include <QString>
#include <QTextCursor>

namespace panereading {

// The group marked at the caret; where a selection stands instead, or the mark is missing or elsewhere, a
// text in angle brackets that says so.
inline QString markedGroup(const QPlainTextEdit& pane) {
    const QTextCursor caret = pane.textCursor();
    if (caret.hasSelection()) {
        return QStringLiteral("<selected, so the next key replaces it: %1>").arg(caret.selectedText());
    }
    const QList<QTextEdit::ExtraSelection> marks = pane.extraSelections();
    if (marks.size() != 1) {
        return QStringLiteral("<%1 marks>").arg(marks.size());
    }
    const QTextCursor mark = marks.front().cursor;
    if (mark.selectionStart() != caret.position()) {
        return QStringLiteral("<the mark stands at %1, the caret at %2>")
            .arg(mark.selectionStart())
            .arg(caret.position());
    }
    return mark.selectedText();
}

} // namespace panereading
