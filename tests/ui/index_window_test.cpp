// The decode index from the window: saved byte for byte as the real vulo-table --index writes it for the
// same key file, through the key files' writer and never onto the key file; offered only for a table made
// or received and not changed since, and where it is not, saying why.
#include "generator/clock_source.h"
#include "generator/code_table.h"
#include "generator/step_random.h"
#include "generator/table_text.h"
#include "keyfile/key_file_layout.h"
#include "tests/support/worked_examples.h"
#include "tests/ui/fake_dialogs.h"
#include "tests/ui/fake_timing.h"
#include "tests/ui/hearing.h"
#include "tests/ui/noon_key_file.h"
#include "ui/files/key_file_save.h"
#include "ui/pane/output_pane.h"
#include "ui/window/unit1.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDate>
#include <QFile>
#include <QMenu>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>

#include <unistd.h>

using namespace vulo::ui;

namespace {

QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void writeFile(const QString& path, const std::string& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes.data(), qint64(bytes.size())), qint64(bytes.size()));
}

// What the real vulo-table writes to standard output for `vulo-table --index KEY`.
QByteArray vuloTableIndex(const QString& key) {
    QProcess process;
    process.start(QStringLiteral(VULO_TABLE), {QStringLiteral("--index"), key});
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        return "<vulo-table --index failed: " + process.readAllStandardError() + ">";
    }
    return process.readAllStandardOutput();
}

QString today(const QString& ending) {
    return QDate::currentDate().toString(QStringLiteral("ddMMyyyy")) + ending;
}

} // namespace

class IndexWindowTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theIndexIsWhatVuloTableWrites_data();
    void theIndexIsWhatVuloTableWrites();
    void aTableNotAsGivenHasNoIndex_data();
    void aTableNotAsGivenHasNoIndex();
    void anEntryThatIsOffIsReachedInThePaneMenuAndSaysWhy();
    void theIndexNeverReplacesItsKeyFile_data();
    void theIndexNeverReplacesItsKeyFile();
    void theIndexNeverReplacesAnEarlierKeyFileOfItsTable_data();
    void theIndexNeverReplacesAnEarlierKeyFileOfItsTable();
};

// A received key file, and a table made in the window and saved: the index saved from the window is, byte
// for byte, what vulo-table --index writes for the key file; its name is proposed after the key file's.
void IndexWindowTest::theIndexIsWhatVuloTableWrites_data() {
    QTest::addColumn<QString>("way");      // how the table came: opened, generated and saved, generated
    QTest::addColumn<QString>("proposed"); // the name the save dialog proposes

    QTest::newRow("an opened key file") << "opened"
                                        << "k.idx";
    QTest::newRow("a table made and saved") << "saved"
                                            << "gesichert.idx";
    QTest::newRow("a table made and not saved yet") << "generated" << today(".idx");
}

void IndexWindowTest::theIndexIsWhatVuloTableWrites() {
    QFETCH(QString, way);
    QFETCH(QString, proposed);
    QTemporaryDir dir;
    const QString key = dir.filePath(way == "opened" ? "k.VUL" : "gesichert.VUL");
    const QString index = dir.filePath("index.idx");
    DialogScript script;
    WaitMovedClock clock;
    TForm1 form(std::make_unique<FakeDialogs>(script), clock.timing());
    form.show();
    if (way == "opened") {
        writeFile(key, noonKeyFileBytes());
        form.openKeyFile(key);
    } else {
        form.checkAction->trigger();
        form.computeAction->trigger();
        script.saveFileName = key;
        if (way == "saved") {
            form.saveAction->trigger();
        } else {
            // The key file vulo-table reads, saved behind the window's back.
            writeFile(key, form.RE_Ausgabe->textWithCrLf().toStdString() + "\r\n");
        }
    }
    QVERIFY(form.saveIndexAction->isEnabled());
    QVERIFY(form.printIndexAction->isEnabled());
    QCOMPARE(form.saveIndexAction->toolTip(), QStringLiteral("Index speichern…"));

    script.shown.clear();
    script.saveFileName = index;
    form.saveIndexAction->trigger();
    QCOMPARE(script.proposedName, proposed);
    QCOMPARE(script.filter, QStringLiteral("Indexdateien (*.idx)"));
    QCOMPARE(script.shown.size(), 1);
    QVERIFY2(script.shown.front().startsWith(
                 QStringLiteral("Information: VULO Index wurde gespeichert!\nPrüfcode: ")),
             qPrintable(script.shown.front()));
    const QByteArray written = contentOf(index);
    QCOMPARE(written.size(), vuloTableIndex(key).size());
    QVERIFY2(written == vuloTableIndex(key), "the window's index is not vulo-table's");
    QVERIFY(written.startsWith("VULO-Index  Pruefcode "));
    // Written as a key file is: owner-only.
    QCOMPARE(QFile::permissions(index) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    // The pane is the table, as it was.
    QCOMPARE(form.RE_Ausgabe->textWithCrLf().toStdString() + "\r\n", contentOf(key).toStdString());
}

// An index belongs to one table: none for a table the user changed in the pane (an edit taken back gives it
// back), for text the user put there or a table added after it, or for an empty pane. The entries are off,
// say why to the eye and the ear, and triggered all the same, say why and write nothing.
void IndexWindowTest::aTableNotAsGivenHasNoIndex_data() {
    QTest::addColumn<QString>("change"); // what is done to a received table in the pane
    QTest::addColumn<QString>("why");    // empty: the index is offered

    const QString changed = QStringLiteral("Kein Index, denn die Tabelle in der Ausgabe wurde geändert.");
    QTest::newRow("a letter typed over a group") << "typed" << changed;
    QTest::newRow("a line added after the table") << "added" << changed;
    QTest::newRow("a typed letter taken back") << "undone" << QString();
    QTest::newRow("a table pasted into an empty pane")
        << "pasted"
        << "Kein Index, denn die Ausgabe enthält keine erzeugte oder geöffnete Tabelle.";
    QTest::newRow("a note before a table made after it")
        << "note"
        << "Kein Index, denn die Ausgabe enthält keine erzeugte oder geöffnete Tabelle.";
    QTest::newRow("an empty pane") << "emptied"
                                   << "Kein Index, denn die Ausgabe enthält keine Tabelle.";
}

void IndexWindowTest::aTableNotAsGivenHasNoIndex() {
    QFETCH(QString, change);
    QFETCH(QString, why);
    QTemporaryDir dir;
    const QString key = dir.filePath("k.VUL");
    writeFile(key, noonKeyFileBytes());
    DialogScript script;
    WaitMovedClock clock;
    TForm1 form(std::make_unique<FakeDialogs>(script), clock.timing());
    form.show();
    QApplication::setActiveWindow(&form);
    form.openKeyFile(key);
    OutputPane& pane = *form.RE_Ausgabe;
    const QString table = pane.toPlainText();
    pane.setFocus();
    QTextCursor caret(pane.document()->findBlockByNumber(2));
    pane.setTextCursor(caret);
    if (change == "typed" || change == "undone") {
        QTest::keyClick(&pane, Qt::Key_X);
        if (change == "undone") {
            QTest::keyClick(&pane, Qt::Key_Z, Qt::ControlModifier);
        }
    } else if (change == "added") {
        pane.moveCursor(QTextCursor::End);
        QTest::keyClicks(&pane, QStringLiteral("Notiz"));
    } else if (change == "pasted") {
        form.clearAction->trigger();
        pane.setPlainText(table);
    } else if (change == "note") {
        form.checkAction->trigger();
        pane.setPlainText(QStringLiteral("Notiz\n"));
        form.computeAction->trigger();
    } else {
        form.clearAction->trigger();
    }

    QCOMPARE(form.saveIndexAction->isEnabled(), why.isEmpty());
    QCOMPARE(form.printIndexAction->isEnabled(), why.isEmpty());
    if (why.isEmpty()) {
        return;
    }
    for (QAction* action : {form.saveIndexAction, form.printIndexAction}) {
        QCOMPARE(action->toolTip(), why);
        QCOMPARE(action->statusTip(), why);
        QAccessibleInterface* read = QAccessible::queryAccessibleInterface(action);
        QVERIFY(read != nullptr);
        QCOMPARE(read->text(QAccessible::Description), why);
    }
    // Reached another way, a command that is off says why and asks for nothing.
    script.shown.clear();
    script.saveFileName = dir.filePath("index.idx");
    script.printerAccepted = true;
    script.pdfOutput = dir.filePath("index.pdf");
    for (QAction* action : {form.saveIndexAction, form.printIndexAction}) {
        action->setEnabled(true);
        action->trigger();
    }
    QCOMPARE(script.shown, (QStringList{"Fehler: " + why, "Fehler: " + why}));
    QCOMPARE(script.proposedName, QString());
    QVERIFY(!QFile::exists(dir.filePath("index.idx")));
    QVERIFY(!QFile::exists(dir.filePath("index.pdf")));
}

// By keys in the pane's menu, the entries that are off are reached, read with why they are off, and chosen,
// say why instead of doing nothing.
void IndexWindowTest::anEntryThatIsOffIsReachedInThePaneMenuAndSaysWhy() {
    DialogScript script;
    WaitMovedClock clock;
    TForm1 form(std::make_unique<FakeDialogs>(script), clock.timing());
    form.show();
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.RE_Ausgabe->setFocus();
    QTest::keyClick(form.RE_Ausgabe, Qt::Key_F10, Qt::ShiftModifier);
    QMenu* menu = nullptr;
    QTRY_VERIFY((menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr);
    QTRY_VERIFY(menu->activeAction() != nullptr);
    for (qsizetype i = 0; i < menu->actions().size() && menu->activeAction() != form.saveIndexAction; ++i) {
        QTest::keyClick(menu, Qt::Key_Down);
    }
    QCOMPARE(menu->activeAction(), form.saveIndexAction);
    QVERIFY(!form.saveIndexAction->isEnabled());
    QAccessibleInterface* entry = QAccessible::queryAccessibleInterface(form.saveIndexAction);
    QVERIFY(entry->state().focused);
    QCOMPARE(entry->text(QAccessible::Description),
             QStringLiteral("Kein Index, denn die Ausgabe enthält keine Tabelle."));
    QTest::keyClick(menu, Qt::Key_Return);
    QCOMPARE(hearing::lastSaid(form), QStringLiteral("Kein Index, denn die Ausgabe enthält keine Tabelle."));
    QCOMPARE(script.proposedName, QString());
    menu->close();
}

// The index is never written onto the key file it is made from, by its name or another: refused before
// anything is asked, and the key file stays as it was.
void IndexWindowTest::theIndexNeverReplacesItsKeyFile_data() {
    QTest::addColumn<QString>("target"); // the name chosen in the save dialog
    QTest::addColumn<QString>("refusal");

    const QString wanted = QStringLiteral(
        "Fehler: VULO Index wurde nicht gespeichert!\n„%1“ ist die Schlüsseldatei, aus der der "
        "Index gelesen wird; der Index braucht eine eigene Datei.");
    QTest::newRow("its own name") << "k.VUL" << wanted.arg("k.VUL");
    QTest::newRow("a hard link to it") << "link.VUL" << wanted.arg("link.VUL");
}

void IndexWindowTest::theIndexNeverReplacesItsKeyFile() {
    QFETCH(QString, target);
    QFETCH(QString, refusal);
    QTemporaryDir dir;
    const QString key = dir.filePath("k.VUL");
    writeFile(key, noonKeyFileBytes());
    QCOMPARE(
        ::link(QFile::encodeName(key).constData(), QFile::encodeName(dir.filePath("link.VUL")).constData()),
        0);
    DialogScript script;
    script.overwriteAnswer = true;
    WaitMovedClock clock;
    TForm1 form(std::make_unique<FakeDialogs>(script), clock.timing());
    form.openKeyFile(key);
    script.shown.clear();
    script.saveFileName = dir.filePath(target);
    form.saveIndexAction->trigger();
    QCOMPARE(script.shown, QStringList{refusal});
    QCOMPARE(contentOf(key).toStdString(), noonKeyFileBytes());
}

// A table saved again under another name still stands in the files it was opened from or saved as before:
// the index is refused onto each of them, not only onto the last.
void IndexWindowTest::theIndexNeverReplacesAnEarlierKeyFileOfItsTable_data() {
    QTest::addColumn<QString>("way"); // how the table first came: opened from, or made and saved as, "1.VUL"
    QTest::addColumn<QStringList>("savedAs"); // the names it was then saved as, in turn
    QTest::addColumn<QString>("target");      // the name chosen for the index

    QTest::newRow("opened, saved as another, index onto the opened")
        << "opened" << QStringList{"2.VUL"} << "1.VUL";
    QTest::newRow("made and saved, saved as another, index onto the first")
        << "saved" << QStringList{"2.VUL"} << "1.VUL";
    QTest::newRow("opened, saved twice, index onto the middle one")
        << "opened" << QStringList{"2.VUL", "3.VUL"} << "2.VUL";
}

void IndexWindowTest::theIndexNeverReplacesAnEarlierKeyFileOfItsTable() {
    QFETCH(QString, way);
    QFETCH(QStringList, savedAs);
    QFETCH(QString, target);
    QTemporaryDir dir;
    DialogScript script;
    script.overwriteAnswer = true;
    WaitMovedClock clock;
    TForm1 form(std::make_unique<FakeDialogs>(script), clock.timing());
    form.show();
    const QString first = dir.filePath("1.VUL");
    if (way == "opened") {
        writeFile(first, noonKeyFileBytes());
        form.openKeyFile(first);
    } else {
        form.checkAction->trigger();
        form.computeAction->trigger();
        script.saveFileName = first;
        form.saveAction->trigger();
    }
    for (const QString& name : savedAs) {
        script.saveFileName = dir.filePath(name);
        form.saveAction->trigger();
    }
    const QByteArray before = contentOf(dir.filePath(target));
    QVERIFY2(before.startsWith("\r\nSeite 1\r\n"), before.left(40).constData());

    script.shown.clear();
    script.saveFileName = dir.filePath(target);
    form.saveIndexAction->trigger();
    QCOMPARE(script.shown,
             QStringList{
                 QStringLiteral("Fehler: VULO Index wurde nicht gespeichert!\n„%1“ ist die Schlüsseldatei, "
                                "aus der der Index gelesen wird; der Index braucht eine eigene Datei.")
                     .arg(target)});
    QCOMPARE(contentOf(dir.filePath(target)), before);
}

QTEST_MAIN(IndexWindowTest)
#include "index_window_test.moc"
