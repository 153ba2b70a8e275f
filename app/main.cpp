// Start-up: the application with its version record and German catalogues, then Form1 and the event loop.
#include "keyfile/ending_signals.h"
#include "keyfile/pending_temporary.h"
#include "platform/console.h"
#include "platform/memory.h"
#include "ui/window/unit1.h"
#include "ui/window/window_arguments.h"
#include "ui/window/window_lost.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTimer>
#include <QTranslator>

#include <cstdlib>
#include <exception>
#include <new>
#include <string>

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

// Memory that runs out, wherever: one German line and status 1 instead of the toolkit's or the C++
// library's English abort, written without asking for more memory. A key file being filled under a name is
// removed as on a signal.
[[noreturn]] void endShortOfMemory() {
    vulo::keyfile::removePendingTemporaryNow();
    vulo::platform::writeErrorText("vulo: nicht genug Arbeitsspeicher; das Programm wurde beendet\n");
    std::_Exit(1);
}

// A failed allocation of Qt's own (it throws std::bad_alloc) ends here, since nothing in an event loop
// catches it; anything else aborts as before.
[[noreturn]] void endOnUncaughtException() {
    if (const std::exception_ptr uncaught = std::current_exception()) {
        try {
            std::rethrow_exception(uncaught);
        } catch (const std::bad_alloc&) {
            endShortOfMemory();
        } catch (...) {
        }
    }
    std::abort();
}

// Qt reports some shortages only as a warning and goes on without what it lacked: a thread of its painting
// pool that never started (the window then waits for it, black, and never answers), or an image segment
// the X server could not map (it crashes a moment later). Both are memory running out.
QtMessageHandler toolkitMessages = nullptr;

void endOnToolkitShortage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.startsWith(QLatin1String("QThread::start: Thread creation error")) ||
        message.startsWith(QLatin1String("failed to mmap segment from X server"))) {
        endShortOfMemory();
    }
    if (toolkitMessages != nullptr) {
        toolkitMessages(type, context, message);
    }
}

// Qt does not survive every failed allocation: with too little address space it paints into a missing
// backing store, or fails a font cache, and crashes or shows a black window. What the window needs beyond
// what the program holds at its start is asked for once and given back before the toolkit starts, so that
// too little memory ends in the German line instead.
constexpr std::size_t WindowHeadroom = std::size_t{44} << 20;

void endUnlessRoomForTheWindow() {
    void* volatile probe = std::malloc(WindowHeadroom);
    if (probe == nullptr) {
        endShortOfMemory();
    }
    std::free(probe);
}

} // namespace

int main(int argc, char** argv) {
    // A session that ends while a key file is saved to a memory stick must not leave its hidden copy.
    vulo::keyfile::removeTemporaryFileOnEndingSignals();
    vulo::platform::keepOneMemoryArena();
    std::set_new_handler(endShortOfMemory);
    toolkitMessages = qInstallMessageHandler(endOnToolkitShortage);
    std::set_terminate(endOnUncaughtException);
    endUnlessRoomForTheWindow();
    // The command line is read before the toolkit is made, which would take its own options from it and act
    // on them (-platformpluginpath loads every file of a folder), and as the bytes the system passed, so that
    // a name that is no text in the locale's encoding still names its file.
    // On Windows the names come from the system's UTF-16 command line, so none is squeezed into a code page.
    QByteArrayList given;
    for (const std::string& argument : vulo::platform::programArguments(argc, argv)) {
        given << QByteArray::fromStdString(argument);
    }
    const vulo::ui::WindowArguments arguments = vulo::ui::parseWindowArguments(given);
    if (arguments.refused()) {
        vulo::platform::writeErrorText(("vulo: " + arguments.refusal + "\n").toStdString());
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
