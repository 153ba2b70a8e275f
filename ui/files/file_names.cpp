// File names between the window and the key-file layer: one conversion, the same on every path a name takes.
#include "ui/files/file_names.h"

#include <QFile>

namespace vulo::ui {

std::optional<std::string> systemFileName(const QString& path) {
    if (!path.isValidUtf16()) {
        return std::nullopt;
    }
#ifdef Q_OS_WIN
    // Qt's own encoding of names is the ANSI code page here, which has no "ü" in some and no "Ключ" in
    // any; the key-file layer reads UTF-8, which holds every name.
    return path.toUtf8().toStdString();
#else
    return QFile::encodeName(path).toStdString();
#endif
}

QString textFileName(const QByteArray& name) {
#ifdef Q_OS_WIN
    return QString::fromUtf8(name);
#else
    return QFile::decodeName(name);
#endif
}

} // namespace vulo::ui
