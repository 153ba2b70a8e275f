// Text to the Windows-1252 code page of key files, naming the first character the code page lacks, and back.
#pragma once

// Qt built with ICU offers the code page too (QStringEncoder("windows-1252")), but it only says that some
// character failed, not which; the save message names it with its line. The two also differ in five
// bytes: the code page defines no characters at 0x81, 0x8D, 0x8F, 0x90 and 0x9D, and ICU passes the
// invisible controls U+0081, U+008D, U+008F, U+0090 and U+009D through to them. This encoder refuses
// them like any other character the code page lacks: only a paste brings one into the pane, and the user
// is better told where it stands than handed a key file with a control character in it.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace vulo::ui {

struct Windows1252Result {
    QByteArray bytes;
    qsizetype badIndex = -1; // index in the text of the first character the code page lacks, -1 when none

    bool ok() const { return badIndex < 0; }
};

Windows1252Result encodeWindows1252(const QString& text);

// Bytes of a key file back to the text they stand for; each of the five undefined bytes becomes U+FFFD.
QString decodeWindows1252(QByteArrayView bytes);

} // namespace vulo::ui
