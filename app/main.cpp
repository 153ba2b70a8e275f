// Start-up: the application with its version record and German catalogues, then Form1 and the event loop.
#include "keyfile/ending_signals.h"
#include "ui/unit1.h"
#include "ui/window_arguments.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTimer>
#include <QTranslator>

#include <cstdio>

namespace {

void describeApplication() {
    QApplication::setApplicationName(QStringLiteral("VULO"));
    QApplication::setApplicationVersion(QStringLiteral(VULO_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("org.vulo.Vulo"));
    QIcon icon;
    icon.addFile(QStringLiteral(":/pictures/tape-16.xpm"));
    icon.addFile(QStringLiteral(":/pictures/tape-32.xpm"));
    QApplication::setWindowIcon(icon);
}

// The window's own texts are German; Qt's dialogs and standard buttons should be too.
void loadGermanCatalogue(QTranslator& translator) {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    if (translator.load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(&translator);
    }
}

} // namespace

int main(int argc, char** argv) {
    // A session that ends while a key file is saved to a memory stick must not leave its hidden copy.
    vulo::keyfile::removeTemporaryFileOnEndingSignals();
    QApplication application(argc, argv);
    describeApplication();

    // The toolkit has taken its own options by now; what is left is the program's.
    const vulo::ui::WindowArguments arguments =
        vulo::ui::parseWindowArguments(application.arguments().mid(1));
    if (arguments.refused()) {
        std::fprintf(stderr, "vulo: %s\n", arguments.refusal.toUtf8().constData());
        return 2;
    }
    QTranslator translator;
    loadGermanCatalogue(translator);

    vulo::ui::TForm1 Form1;
    Form1.show();
    if (arguments.keyFile) {
        // Once the window stands, so that its boxes have it to stand over.
        QTimer::singleShot(0, &Form1, [&Form1, file = *arguments.keyFile] { Form1.openKeyFile(file); });
    }
    return QApplication::exec();
}
