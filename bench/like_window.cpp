// The like-for-like yardstick for start-up and memory: a plain Qt window with the main window's widgets,
// places, fonts and font substitution, built without any of this program's code. Its "Erzeuge Tabelle"
// appends a table of the same size to its pane, so that memory after a generate can be compared too.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QString>
#include <QWidget>

namespace {

QPushButton* button(QWidget* parent, const QString& caption, const QRect& geometry) {
    auto* made = new QPushButton(caption, parent);
    made->setGeometry(geometry);
    return made;
}

// 10 pages of an empty line, "Seite N" and 50 rows of ten groups: the size and shape of a table.
QString tableLikeText() {
    QString text;
    text.reserve(30611);
    const QString row = QStringLiteral("abcde fghij klmno pqrst uvwxy zabcd efghi jklmn opqrs tuvwx\r\n");
    for (int page = 1; page <= 10; ++page) {
        text += QStringLiteral("\r\nSeite %1\r\n").arg(page);
        for (int i = 0; i < 50; ++i) {
            text += row;
        }
    }
    return text;
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
    QWidget window;
    window.setWindowTitle(QStringLiteral("Like Window"));
    window.setFont(QFont(QStringLiteral("MS Sans Serif"), 8));

    auto* group = new QGroupBox(QStringLiteral("Buchstabenstartfolge / Initialfolge"), &window);
    group->setGeometry(0, 0, 281, 73);
    QFont groupFont(QStringLiteral("MS Sans Serif"), 10);
    groupFont.setBold(true);
    group->setFont(groupFont);
    QStringList letters;
    for (char c = 'a'; c <= 'z'; ++c) {
        letters << QString(QLatin1Char(c));
    }
    for (int i = 0; i < 5; ++i) {
        auto* selector = new QComboBox(group);
        selector->setEditable(true);
        selector->addItems(letters);
        selector->setCurrentIndex(-1);
        selector->setEditText(QStringLiteral("a"));
        selector->setGeometry(16 + 48 * i, 32, 41, 24);
    }
    auto* accept = button(&window, QStringLiteral("Prüfe Initialfolge"), {296, 8, 113, 25});
    auto* generate = button(&window, QStringLiteral("Erzeuge Tabelle"), {296, 48, 113, 25});
    button(&window, QStringLiteral("Lösche Initialfolge"), {424, 48, 113, 25});
    button(&window, QStringLiteral("Wiederherstellen Initalfolge"), {424, 8, 153, 25});
    auto* save = button(&window, QStringLiteral("Speicher VULO"), {552, 144, 129, 25});
    auto* print = button(&window, QStringLiteral("Drucke VULO"), {552, 176, 129, 25});
    save->setIcon(window.style()->standardIcon(QStyle::SP_DialogSaveButton));
    print->setIcon(window.style()->standardIcon(QStyle::SP_FileIcon));
    auto* pane = new QPlainTextEdit(&window);
    pane->setGeometry(0, 88, 545, 377);
    pane->setFont(QFont(QStringLiteral("Courier"), 10));
    (new QCheckBox(QStringLiteral("Prüfe VULO Folge"), &window))->setGeometry(552, 88, 121, 17);
    auto* warning = new QLabel(QStringLiteral("ACHTUNG sehr langsam!"), &window);
    warning->setGeometry(552, 112, 121, 13);
    warning->hide();

    QObject::connect(accept, &QPushButton::clicked, pane, &QPlainTextEdit::clear);
    QObject::connect(generate, &QPushButton::clicked, pane, [pane] {
        pane->moveCursor(QTextCursor::End);
        pane->insertPlainText(tableLikeText());
    });
    window.setFixedSize(681, 465);
    window.move(414, 111);
    window.show();
    return QApplication::exec();
}
