// The window's command line: at most the name of a key file to open, as a file manager passes it.
#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QString>

#include <optional>

namespace vulo::ui {

struct WindowArguments {
    std::optional<QByteArray> keyFile; // the name as the system holds it: bytes, not necessarily text
    QString refusal; // one German line, without the program's name; empty when the arguments are fine

    bool refused() const { return !refusal.isEmpty(); }
};

// `arguments` as the system passed them, without the program's name and before the toolkit has seen any:
// one file name, after "--" where it begins with "-". Every option is refused, the toolkit's own too.
WindowArguments parseWindowArguments(const QByteArrayList& arguments);

} // namespace vulo::ui
