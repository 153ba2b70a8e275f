// File names between the window, which holds them as text, and the key-file layer, which takes them as bytes.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <string>

namespace vulo::ui {

// `path` as the key-file layer takes it: on Windows as UTF-8, which that layer turns back into the very
// UTF-16 name the dialog gave; elsewhere as the bytes the system holds. Nothing where no such name stands
// for it exactly (half of a UTF-16 pair), so that a name is refused rather than written as another.
std::optional<std::string> systemFileName(const QString& path);

// A name as the key-file layer and the command line hold it, as text again: the inverse of
// systemFileName() for every name it gives.
QString textFileName(const QByteArray& name);

} // namespace vulo::ui
