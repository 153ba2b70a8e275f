// The yardstick for start-up: a bare Qt window of the main window's size. With --with-caption it also
// shows one push button, which is what any window that draws text pays for loading its fonts.
#include <QApplication>
#include <QPushButton>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const bool withCaption = QApplication::arguments().contains(QStringLiteral("--with-caption"));
    QWidget window;
    window.setWindowTitle(withCaption ? QStringLiteral("Captioned Window") : QStringLiteral("Bare Window"));
    window.setFixedSize(681, 465);
    if (withCaption) {
        (new QPushButton(QStringLiteral("Prüfe Initialfolge"), &window))->setGeometry(296, 8, 113, 25);
    }
    window.show();
    return QApplication::exec();
}
