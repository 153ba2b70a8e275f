// Start-up: the application with its version record and German catalogues, then Form1 and the event loop.
#include "keyfile/ending_signals.h"
#include "ui/unit1.h"
#include "ui/window_arguments.h"
#include "ui/window_lost.h"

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
    // The command line is read before the toolkit is made, which would take its own options from it and act
    // on them (-platformpluginpath loads every file of a folder), and as the bytes the system passed, so that
    // a name that is no text in the locale's encoding still names its file.
    QByteArrayList given;
    for (int i = 1; i < argc; ++i) {
        given << QByteArray(argv[i]);
    }
    const vulo::ui::WindowArguments arguments = vulo::ui::parseWindowArguments(given);
    if (arguments.refused()) {
        std::fprintf(stderr, "vulo: %s\n", arguments.refusal.toUtf8().constData());
        return 2;
    }
    int toolkitArgc = 1;
    char* toolkitArgv[] = {argv[0], nullptr};
    QApplication application(toolkitArgc, toolkitArgv);
    describeApplication();
    QTranslator translator;
    loadGermanCatalogue(translator);

    vulo::ui::TForm1 Form1;
    Form1.show();
    // Destroyed by another X client, the window is gone for good: the program ends at once, without the
    // question a closed window asks about an unsaved table, which nobody could see or answer.
    vulo::ui::WindowLostWatch lostWatch(Form1);
    QObject::connect(&lostWatch, &vulo::ui::WindowLostWatch::lost, &application,
                     [] { QApplication::exit(0); });
    application.installNativeEventFilter(&lostWatch);
    if (arguments.keyFile) {
        // Once the window stands, so that its boxes have it to stand over.
        QTimer::singleShot(0, &Form1, [&Form1, file = *arguments.keyFile] { Form1.openKeyFileByName(file); });
    }
    return QApplication::exec();
}
