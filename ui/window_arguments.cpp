// The window takes one thing on its command line, so anything else is a mistake worth saying, not guessing.
#include "ui/window_arguments.h"

#include "keyfile/messages.h"

#include <QFile>

namespace vulo::ui {

namespace {

// Begins with a semicolon because it is appended to every refusal, keeping message and usage on
// one line.
const QString Usage = QStringLiteral("; Aufruf: vulo [SCHLÜSSELDATEI]");

// quote() takes bytes, so the argument goes back to the file system's encoding first.
QString quoted(const QString& argument) {
    return QString::fromStdString(vulo::keyfile::quote(QFile::encodeName(argument).toStdString()));
}

} // namespace

// An empty list matches no branch and returns neither name nor refusal: the window may start
// without a file.
WindowArguments parseWindowArguments(const QStringList& arguments) {
    WindowArguments parsed;
    if (arguments.size() > 1) {
        parsed.refusal =
            QStringLiteral("%1 Argumente, aber nur eine Schlüsseldatei wird geöffnet").arg(arguments.size()) +
            Usage;
    } else if (arguments.size() == 1 && arguments.constFirst() == QLatin1String("-")) {
        // Tested before the general dash case, which "-" would match too and be reported as an
        // unknown option.
        parsed.refusal =
            QStringLiteral("„-“: die Standardeingabe wird nicht gelesen, nur eine Schlüsseldatei") + Usage;
    } else if (arguments.size() == 1 && arguments.constFirst().startsWith(QLatin1Char('-'))) {
        // "-key" ends here, while "./-key" begins with a dot and passes as a name.
        parsed.refusal =
            QStringLiteral("unbekannte Option %1 (Dateinamen mit - am Anfang als ./-name angeben)")
                .arg(quoted(arguments.constFirst())) +
            Usage;
    } else if (arguments.size() == 1 && arguments.constFirst().isEmpty()) {
        parsed.refusal = QStringLiteral("ein leerer Name ist keine Schlüsseldatei") + Usage;
    } else if (arguments.size() == 1) {
        parsed.keyFile = arguments.constFirst();
    }
    return parsed;
}

} // namespace vulo::ui
