// Text to the Windows-1252 code page of key files; Qt's own converters do not offer this code page.
#pragma once

#include <QByteArray>
#include <QString>

struct Windows1252Result {
    QByteArray bytes;
    qsizetype badIndex = -1; // index in the text of the first character the code page lacks, -1 when none

    bool ok() const { return badIndex < 0; }
};

Windows1252Result encodeWindows1252(const QString& text);
