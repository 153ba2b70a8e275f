// Reading the pane's text as a table, again only after it changed.
#include "ui/pane/pane_table.h"

#include "keyfile/check_code.h"
#include "keyfile/windows1252.h"
#include "ui/pane/output_pane.h"

#include <QTextBlock>
#include <QTextCursor>

namespace vulo::ui {

std::string keyFileBytesOf(const QString& paneText) {
    QString withCrLf = paneText;
    withCrLf.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    const vulo::keyfile::Windows1252Encoding encoded = vulo::keyfile::encodeWindows1252(
        std::u16string_view(QStringView(withCrLf).utf16(), std::size_t(withCrLf.size())));
    // Text that cannot be saved is no key file; an empty text is never one, so it stands for it.
    return encoded.ok() ? vulo::keyfile::keyFileText(encoded.bytes) : std::string();
}

PaneTable::PaneTable(OutputPane& pane)
    : QObject(&pane)
    , m_pane(pane) {
    connect(pane.document(), &QTextDocument::contentsChanged, this, [this] {
        m_reading.reset();
        m_checkCode.reset();
        Q_EMIT changed();
    });
    connect(&pane, &QPlainTextEdit::cursorPositionChanged, this, &PaneTable::changed);
}

const vulo::keyfile::KeyFileReading& PaneTable::reading() {
    if (!m_reading) {
        m_reading = vulo::keyfile::readKeyFileText(keyFileBytesOf(m_pane.toPlainText()));
    }
    return *m_reading;
}

const std::string& PaneTable::checkCode() {
    if (!m_checkCode) {
        m_checkCode = holdsTable() ? vulo::keyfile::checkCode(reading().groups) : std::string();
    }
    return *m_checkCode;
}

vulo::keyfile::TablePosition PaneTable::caretPosition() {
    const QTextCursor caret = m_pane.textCursor();
    return vulo::keyfile::tablePositionAt(reading(), caret.blockNumber(), caret.positionInBlock());
}

} // namespace vulo::ui
