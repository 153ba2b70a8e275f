// The window takes one thing on its command line, so anything else is a mistake worth saying, not guessing.
#include "ui/window/window_arguments.h"

#include "keyfile/messages.h"

namespace vulo::ui {

namespace {

const QString Usage = QStringLiteral("; Aufruf: vulo [--] [SCHLÜSSELDATEI]");

QString quoted(const QByteArray& argument) {
    return QString::fromStdString(vulo::keyfile::quote(argument.toStdString()));
}

} // namespace

WindowArguments parseWindowArguments(const QByteArrayList& arguments) {
    WindowArguments parsed;
    QByteArrayList names = arguments;
    // Options stand before "--"; the toolkit's (-platformpluginpath, -style, -display ...) are options too,
    // for a program that offers them, which this one does not: a file manager passes a name and nothing else.
    const qsizetype end = names.indexOf(QByteArrayLiteral("--"));
    for (qsizetype i = 0; i < (end < 0 ? names.size() : end); ++i) {
        const QByteArray& argument = names.at(i);
        if (argument == "-") {
            parsed.refusal =
                QStringLiteral("„-“: die Standardeingabe wird nicht gelesen, nur eine Schlüsseldatei") +
                Usage;
            return parsed;
        }
        if (argument.startsWith('-')) {
            parsed.refusal =
                QStringLiteral("unbekannte Option %1 (Dateinamen mit - am Anfang als ./-name oder "
                               "nach -- angeben)")
                    .arg(quoted(argument)) +
                Usage;
            return parsed;
        }
    }
    if (end >= 0) {
        names.remove(end);
    }
    if (names.size() > 1) {
        parsed.refusal =
            QStringLiteral("%1 Argumente, aber nur eine Schlüsseldatei wird geöffnet").arg(names.size()) +
            Usage;
    } else if (names.size() == 1 && names.constFirst().isEmpty()) {
        parsed.refusal = QStringLiteral("ein leerer Name ist keine Schlüsseldatei") + Usage;
    } else if (names.size() == 1) {
        parsed.keyFile = names.constFirst();
    }
    return parsed;
}

} // namespace vulo::ui
