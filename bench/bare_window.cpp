// The yardstick for start-up: a bare Qt window of the main window's size. With --with-caption it also
// shows one push button, which is what any window that draws text pays for loading its fonts; with
// --with-pane also an empty text pane in the output pane's font.
#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const bool withPane = QApplication::arguments().contains(QStringLiteral("--with-pane"));
    const bool withCaption = withPane || QApplication::arguments().contains(QStringLiteral("--with-caption"));
    QWidget window;
    window.setWindowTitle(withPane      ? QStringLiteral("Window With Pane")
                          : withCaption ? QStringLiteral("Captioned Window")
                                        : QStringLiteral("Bare Window"));
    window.setFixedSize(681, 465);
    if (withCaption) {
        (new QPushButton(QStringLiteral("Prüfe Initialfolge"), &window))->setGeometry(296, 8, 113, 25);
    }
    if (withPane) {
        auto* pane = new QPlainTextEdit(&window);
        pane->setGeometry(0, 88, 545, 377);
        pane->setFont(QFont(QStringLiteral("Courier"), 10));
    }
    window.show();
    return QApplication::exec();
}
