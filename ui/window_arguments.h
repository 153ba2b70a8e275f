// The window's command line: at most the name of a key file to open, as a file manager passes it.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace vulo::ui {

struct WindowArguments {
    std::optional<QString> keyFile;
    QString refusal; // one German line, without the program's name; empty when the arguments are fine

    bool refused() const { return !refusal.isEmpty(); }
};

// `arguments` without the program's name, and without the toolkit's own options, which it takes first.
WindowArguments parseWindowArguments(const QStringList& arguments);

} // namespace vulo::ui
