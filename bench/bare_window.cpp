// The yardstick for start-up: a bare Qt window of the main window's size, nothing else.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare Window"));
    window.setFixedSize(681, 465);
    window.show();
    return QApplication::exec();
}
