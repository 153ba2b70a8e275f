// Saving through the real window with scripted dialogs, on real file systems including full and read-only
// ones.
#include "keyfile/prepared_key_file.h"
#include "tests/support/hostile_targets.h"
#include "tests/support/small_file_system.h"
#include "tests/support/staged_system.h"
#include "tests/support/worked_examples.h"
#include "tests/ui/fake_dialogs.h"
#include "tests/ui/fake_timing.h"
#include "ui/files/key_file_save.h"
#include "ui/pane/output_pane.h"
#include "ui/window/unit1.h"

#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cerrno>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace vulo::ui;

namespace {

const QString Saved = QStringLiteral("Information: VULO Tabelle wurde gespeichert!");
const QString NotSaved = QStringLiteral("Information: VULO Tabelle wurde nicht gespeichert!");
const QString Failed = QStringLiteral("Fehler: VULO Tabelle wurde nicht gespeichert!\n");

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes, mode_t mode) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
    file.close();
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

int modeOf(const QString& path) {
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

QStringList entriesOf(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// Saves `pane` through the window's own handler, the dialogs answering from `script`.
QStringList saveThroughWindow(DialogScript& script, const QString& pane) {
    TForm1 form(std::make_unique<FakeDialogs>(script));
    form.RE_Ausgabe->setPlainText(pane);
    form.Bt_SaveClick();
    return script.shown;
}

// `shown` against the boxes expected; of a saved box only its first line, since what its second line says
// is checkCodeInTheSavedBox's matter.
void verifyBoxes(const QStringList& shown, const QStringList& expected) {
    QCOMPARE(shown.size(), expected.size());
    for (qsizetype i = 0; i < shown.size(); ++i) {
        if (expected.at(i) != Saved) {
            QCOMPARE(shown.at(i), expected.at(i));
            continue;
        }
        const QStringList lines = shown.at(i).split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines.at(0), Saved);
    }
}

} // namespace

// A replace helper that never answers, installed where the program looks for it, and an old key file it
// would replace.
struct HangingHelper {
    QTemporaryDir installation;
    QTemporaryDir dir;
    QString helper = installation.filePath("libexec/vulo/vulo-key-replace");
    QString path = dir.filePath("key.VUL");
    vulo::test::StagedSystem system;

    HangingHelper() {
        QDir().mkpath(installation.filePath("libexec/vulo"));
        writeFile(helper, "#!/bin/sh\nexec sleep 60\n", 0755);
        writeFile(path, "the old key\r\n", 0600);
        system.program = QFile::encodeName(installation.filePath("bin/vulo")).toStdString();
    }
};

class SaveTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void proposalFromTheDate_data();
    void proposalFromTheDate();
    void indexProposalFromTheKeyFile_data();
    void indexProposalFromTheKeyFile();
    void saveCases_data();
    void saveCases();
    void checkCodeInTheSavedBox_data();
    void checkCodeInTheSavedBox();
    void failuresAreNeverReportedAsSaved_data();
    void failuresAreNeverReportedAsSaved();
    void namesThatAreNoFileAreLeftAlone_data();
    void namesThatAreNoFileAreLeftAlone();
    void fullOrReadOnlyDiskKeepsTheOldKey_data();
    void fullOrReadOnlyDiskKeepsTheOldKey();
    void swappedWhileAskingStays_data();
    void swappedWhileAskingStays();
    void aFileThatCannotBeReplacedIsNotAskedAbout();
    void aHelperThatHangsIsWaitedForWithTheWindowAnswering_data();
    void aHelperThatHangsIsWaitedForWithTheWindowAnswering();
    void whileASaveWaitsNoSecondStartsAndClosingWaitsForIt();
    // Last: it ends the application's event loops, as a destroyed window does.
    void theProgramEndingDuringASaveLeavesTheOldFileAndNoCopy();
};

void SaveTest::initTestCase() {
    // Replacing a key file takes its last step in the helper; without it every "Ja" below would test the
    // fallback instead.
    const QString helper = QString::fromStdString(vulo::keyfile::installedReplaceHelper());
    QVERIFY2(QFileInfo(helper).isExecutable(), qPrintable(helper + " is not there"));
}

void SaveTest::proposalFromTheDate_data() {
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("proposal");
    QTest::newRow("5 March 2024") << QDate(2024, 3, 5) << "05032024.VUL";
    QTest::newRow("31 December 2024") << QDate(2024, 12, 31) << "31122024.VUL";
    QTest::newRow("1 January 2030") << QDate(2030, 1, 1) << "01012030.VUL";
}

// An index beside its key file, as vulo-table's manual names it; for a table never saved, beside the key file
// that would be proposed today.
void SaveTest::indexProposalFromTheKeyFile_data() {
    QTest::addColumn<QString>("keyFile");
    QTest::addColumn<QString>("proposal");
    QTest::newRow("no key file yet") << ""
                                     << "05032024.idx";
    QTest::newRow("a proposed name") << "/home/a/16122026.VUL"
                                     << "16122026.idx";
    QTest::newRow("a name of the user's") << "/tmp/Schlüssel März.VUL"
                                          << "Schlüssel März.idx";
    QTest::newRow("dots within the name") << "k.2024.vul"
                                          << "k.2024.idx";
    QTest::newRow("no ending") << "/tmp/schluessel"
                               << "schluessel.idx";
    QTest::newRow("a hidden name without ending") << "/tmp/.k"
                                                  << ".k.idx";
}

void SaveTest::indexProposalFromTheKeyFile() {
    QFETCH(QString, keyFile);
    QFETCH(QString, proposal);
    QCOMPARE(proposedIndexName(keyFile, QDate(2024, 3, 5)), proposal);
}

void SaveTest::proposalFromTheDate() {
    QFETCH(QDate, date);
    QFETCH(QString, proposal);
    QCOMPARE(proposedKeyFileName(date), proposal);
    DialogScript script; // cancelled: nothing shown, nothing written
    QWidget window;
    FakeDialogs dialogs(script);
    QCOMPARE(saveTable(window, dialogs, "x", date, vulo::platform::hostSystem()).outcome,
             SaveOutcome::Cancelled);
    QCOMPARE(script.proposedName, proposal);
    QCOMPARE(script.filter, QStringLiteral("Schlüsseldateien (*.VUL)"));
    QVERIFY(script.shown.isEmpty());
}

void SaveTest::saveCases_data() {
    QTest::addColumn<QString>("name");        // relative to a fresh folder; empty: the dialog is cancelled
    QTest::addColumn<QByteArray>("existing"); // content of a file already there; null: none
    QTest::addColumn<bool>("answerYes");
    QTest::addColumn<QString>("pane");
    QTest::addColumn<QStringList>("shown");   // Saved stands for the saved box with its check code line
    QTest::addColumn<QByteArray>("expected"); // the file afterwards; null: must not exist as a file
    QTest::addColumn<int>("mode");

    const QString question = QStringLiteral("Bestätigung: Wollen Sie key.VUL wirklich überschreiben?");
    const QByteArray old = QByteArray("an old, longer key file\r\n").repeated(50);
    QTest::newRow("new file") << "key.VUL" << QByteArray() << false << "abc\ndef" << QStringList{Saved}
                              << QByteArray("abc\r\ndef\r\n") << 0600;
    // A replaced key file is owner-only like a new one, whatever mode the old file had.
    QTest::newRow("overwrite, Ja") << "key.VUL" << old << true << "abc" << QStringList{question, Saved}
                                   << QByteArray("abc\r\n") << 0600;
    QTest::newRow("overwrite, Nein") << "key.VUL" << old << false << "abc" << QStringList{question, NotSaved}
                                     << old << 0644;
    QTest::newRow("cancelled") << "" << QByteArray() << false << "abc" << QStringList{} << QByteArray() << -1;
    QTest::newRow("name without extension")
        << "table" << QByteArray() << false << "abc" << QStringList{Saved} << QByteArray("abc\r\n") << 0600;
    QTest::newRow("empty pane") << "key.VUL" << QByteArray() << false << "" << QStringList{Saved}
                                << QByteArray("\r\n") << 0600;
    QTest::newRow("German letters and the euro sign in Windows-1252")
        << "key.VUL" << QByteArray() << false << "Grüße €" << QStringList{Saved}
        << QByteArray("Gr\xFC\xDF"
                      "e \x80\r\n")
        << 0600;
    QTest::newRow("300-character path is used whole")
        << QString(QStringLiteral("d").repeated(120) + "/" + QStringLiteral("e").repeated(120) + "/" +
                   QStringLiteral("k").repeated(56) + ".VUL")
        << QByteArray() << false << "abc" << QStringList{Saved} << QByteArray("abc\r\n") << 0600;
}

void SaveTest::saveCases() {
    QFETCH(QString, name);
    QFETCH(QByteArray, existing);
    QFETCH(bool, answerYes);
    QFETCH(QString, pane);
    QFETCH(QStringList, shown);
    QFETCH(QByteArray, expected);
    QFETCH(int, mode);

    QTemporaryDir dir;
    const QString path = dir.filePath(name.isEmpty() ? QStringLiteral("key.VUL") : name);
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    if (!existing.isNull()) {
        writeFile(path, existing, 0644);
    }
    DialogScript script;
    if (!name.isEmpty()) {
        script.saveFileName = path;
    }
    script.overwriteAnswer = answerYes;
    const QStringList boxes = saveThroughWindow(script, pane);
    verifyBoxes(boxes, shown);
    if (expected.isNull()) {
        QVERIFY(!QFileInfo(path).isFile());
    } else {
        QCOMPARE(readAll(path), expected);
        QCOMPARE(modeOf(path), mode);
    }
    // Nothing beside the key file: no temporary file left behind.
    QCOMPARE(entriesOf(QFileInfo(path).path()),
             expected.isNull() ? QStringList{} : QStringList{QFileInfo(path).fileName()});
}

void SaveTest::checkCodeInTheSavedBox_data() {
    QTest::addColumn<bool>("generate");      // the window makes the table of --clock 00:00:00.000 --tick 1
    QTest::addColumn<QString>("pane");       // else the pane holds this
    QTest::addColumn<QString>("cut");        // taken out of the pane's text after generating
    QTest::addColumn<QString>("secondLine"); // written down: worked out by hand, the code independently
    const QString noTable = QStringLiteral("Kein Prüfcode, denn der Text ist keine VULO-Tabelle (");
    // The code from SHA-256 of the table's 25,000 letters, taken apart into base-26 digits by a few lines
    // of Python; vulo-table --verify names the same for the file.
    QTest::newRow("generated table") << true << ""
                                     << "" << QStringLiteral("Prüfcode: kafpu ofiat");
    QTest::newRow("generated table without the header of page 3")
        << true << ""
        << "Seite 3\n"
        << noTable +
               QStringLiteral("Zeile 106 der Datei: „adfea afibc ahibr akrsr aljfd ambcd andvm apyoh atotn "
                              "azatg“ statt „Seite 3“).");
    QTest::newRow("typed text with umlauts")
        << false << QStringLiteral("\nSeite 1\nGrüße an Jürgen") << ""
        << noTable +
               QStringLiteral("Zeile 3 der Datei: „Grüße an Jürgen“ ist keine Zeile aus zehn Gruppen zu "
                              "fünf Buchstaben a bis z mit einzelnen Leerzeichen).");
    QTest::newRow("a tab in the text")
        << false << QStringLiteral("\tSeite 1") << ""
        << noTable + QStringLiteral("Zeile 1 der Datei: „\\x09Seite 1“ statt der Leerzeile vor „Seite 1“).");
    QTest::newRow("empty pane") << false << ""
                                << ""
                                << noTable + QStringLiteral("Zeile 2 der Datei fehlt: der Text endet vor der "
                                                            "letzten Zeile der Tabelle).");
}

void SaveTest::checkCodeInTheSavedBox() {
    QFETCH(bool, generate);
    QFETCH(QString, pane);
    QFETCH(QString, cut);
    QFETCH(QString, secondLine);
    QTemporaryDir dir;
    const QString path = dir.filePath("key.VUL");
    DialogScript script;
    script.saveFileName = path;
    WaitMovedClock clock(vulo::worked::Midnight);
    TForm1 form(std::make_unique<FakeDialogs>(script), clock.timing());
    if (generate) {
        chooseClock(form);
        form.Bt_CheckClick();
        form.Bt_computeClick();
        QVERIFY(waitForGenerateEnd(form));
        QString text = form.RE_Ausgabe->toPlainText();
        const qsizetype at = text.indexOf(cut);
        QVERIFY(at >= 0);
        form.RE_Ausgabe->setPlainText(text.remove(at, cut.size()));
    } else {
        form.RE_Ausgabe->setPlainText(pane);
    }
    form.Bt_SaveClick();

    QCOMPARE(script.shown, QStringList{Saved + QLatin1Char('\n') + secondLine});
}

void SaveTest::failuresAreNeverReportedAsSaved_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("pane");
    QTest::addColumn<QString>("reason"); // the second line
    QTest::newRow("folder as the name")
        << "folder.VUL"
        << "abc" << QStringLiteral("„folder.VUL“ ist ein Ordner, keine Datei.");
    QTest::newRow("folder as the name, ending in /")
        << "folder.VUL/"
        << "abc" << QStringLiteral("„folder.VUL“ ist ein Ordner, keine Datei.");
    QTest::newRow("missing folder") << "missing/key.VUL"
                                    << "abc" << QStringLiteral("Der Ordner existiert nicht.");
    QTest::newRow("file name over the system's limit")
        << QStringLiteral("k").repeated(300) << "abc" << QStringLiteral("Der Name ist zu lang.");
    QTest::newRow("character outside Windows-1252")
        << "key.VUL"
        << "Seite 1\nabc Ж"
        << QStringLiteral("Das Zeichen „Ж“ (U+0416) in Zeile 2 lässt sich nicht in der Zeichentabelle "
                          "Windows-1252 speichern.");
}

void SaveTest::failuresAreNeverReportedAsSaved() {
    QFETCH(QString, name);
    QFETCH(QString, pane);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("folder.VUL"));
    DialogScript script;
    script.saveFileName = dir.filePath(name);
    QCOMPARE(saveThroughWindow(script, pane), QStringList{Failed + reason});
    QCOMPARE(entriesOf(dir.path()), QStringList{"folder.VUL"});
    QVERIFY(entriesOf(dir.filePath("folder.VUL")).isEmpty());
}

void SaveTest::namesThatAreNoFileAreLeftAlone_data() {
    // The writer's own test walks every kind; here one shows that the window goes through it.
    QTest::addColumn<int>("kind");
    QTest::newRow("FIFO") << int(vulo::test::TargetKind::Fifo);
}

void SaveTest::namesThatAreNoFileAreLeftAlone() {
    QFETCH(int, kind);
    const vulo::test::TemporaryFolder folder;
    const vulo::test::PlacedTarget placed =
        vulo::test::placeTarget(vulo::test::TargetKind(kind), folder.path());
    if (!placed.made) {
        QSKIP(placed.whyNot.c_str());
    }
    const std::vector<std::string> before = folder.entries();

    DialogScript script;
    script.saveFileName = QFile::decodeName(placed.path.c_str());
    script.overwriteAnswer = true;
    const QStringList shown = saveThroughWindow(script, "abc");

    // No overwrite question: there is no key file to overwrite.
    QCOMPARE(shown,
             QStringList{Failed + QStringLiteral("„target“ ") +
                         QString::fromStdString(vulo::test::notAFileWording(vulo::test::TargetKind(kind))) +
                         QLatin1Char('.')});
    QCOMPARE(QString::fromStdString(placed.changes()), QString());
    QVERIFY(folder.entries() == before);
}

void SaveTest::fullOrReadOnlyDiskKeepsTheOldKey_data() {
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QString>("reason"); // the box's second line
    QTest::newRow("full disk") << false << QStringLiteral("Der Datenträger ist voll.");
    QTest::newRow("read-only file system") << true << QStringLiteral("Das Dateisystem ist schreibgeschützt.");
}

void SaveTest::fullOrReadOnlyDiskKeepsTheOldKey() {
    QFETCH(bool, readOnly);
    QFETCH(QString, reason);
    std::string whyNot;
    const auto system = vulo::test::SmallFileSystem::mount(64 * 1024, whyNot);
    if (!system) {
        QSKIP(whyNot.c_str());
    }
    const QString path = QFile::decodeName(system->file("key.VUL").c_str());
    const QByteArray old("the old key\r\n");
    writeFile(path, old, 0600);
    if (readOnly) {
        QVERIFY(system->makeReadOnly());
    }
    const QString big(200'000, QLatin1Char('x')); // more than the file system holds

    for (bool overwrite : {true, false}) {
        DialogScript script;
        script.saveFileName = overwrite ? path : QFile::decodeName(system->file("new.VUL").c_str());
        script.overwriteAnswer = true;
        const QStringList shown = saveThroughWindow(script, big);
        QVERIFY2(!shown.isEmpty() && shown.constLast() == Failed + reason, qPrintable(shown.join(" | ")));
        QCOMPARE(readAll(path), old);
        QCOMPARE(entriesOf(QFile::decodeName(system->path().c_str())), QStringList{"key.VUL"});
    }
}

void SaveTest::swappedWhileAskingStays_data() {
    QTest::addColumn<QString>("swapped"); // what takes the name while the user is asked
    QTest::addColumn<QString>("reason");  // the box's second line, as written down
    QTest::newRow("another file") << "file"
                                  << "„key.VUL“ wurde inzwischen durch eine andere Datei ersetzt; sie bleibt "
                                     "unverändert.";
    QTest::newRow("a symbolic link")
        << "link"
        << "„key.VUL“ ist eine symbolische Verknüpfung; Schlüsseldateien werden "
           "nicht durch Verknüpfungen hindurch geschrieben, sie bleibt unverändert.";
}

// The user agrees to replace one file; while the question is open another takes its name. That one
// stays, and the box says why nothing was saved.
void SaveTest::swappedWhileAskingStays() {
    QFETCH(QString, swapped);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString path = dir.filePath("key.VUL");
    const QString other = dir.filePath("other");
    QFile::remove(path);
    {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("the old key\r\n");
    }
    DialogScript script;
    script.saveFileName = path;
    script.overwriteAnswer = true;
    script.whileAsking = [&] {
        QVERIFY(QFile::rename(path, other));
        if (swapped == "file") {
            QFile replacement(path);
            QVERIFY(replacement.open(QIODevice::WriteOnly));
            replacement.write("someone else's file\n");
        } else {
            QVERIFY(QFile::link(other, path));
        }
    };
    const QStringList shown = saveThroughWindow(script, QStringLiteral("Notiz"));
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown.at(1), QStringLiteral("Fehler: VULO Tabelle wurde nicht gespeichert!\n") + reason);
    QCOMPARE(QFileInfo(path).isSymLink(), swapped == "link");
    QFile still(swapped == "file" ? path : other);
    QVERIFY(still.open(QIODevice::ReadOnly));
    QCOMPARE(still.readAll(),
             swapped == "file" ? QByteArray("someone else's file\n") : QByteArray("the old key\r\n"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList({"key.VUL", "other"}));
}

// An immutable key file cannot be replaced; the user is told so instead of being asked to replace it.
void SaveTest::aFileThatCannotBeReplacedIsNotAskedAbout() {
    std::string whyNot;
    const auto system = vulo::test::SmallFileSystem::mount(64 * 1024, whyNot);
    if (!system) {
        QSKIP(whyNot.c_str());
    }
    const QString path = QFile::decodeName(system->file("key.VUL").c_str());
    const QByteArray old("the old key\r\n");
    writeFile(path, old, 0600);
    const int fd = ::open(system->file("key.VUL").c_str(), O_RDONLY | O_CLOEXEC);
    int flags = FS_IMMUTABLE_FL;
    const bool locked = fd >= 0 && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    DialogScript script;
    script.saveFileName = path;
    script.overwriteAnswer = true;
    const QStringList shown = locked ? saveThroughWindow(script, QStringLiteral("Notiz")) : QStringList{};
    flags = 0;
    if (fd >= 0) {
        ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
        ::close(fd);
    }
    if (!locked) {
        QSKIP("this file system takes no immutable flag");
    }
    QCOMPARE(shown,
             QStringList{Failed + QStringLiteral("„key.VUL“ ist als unveränderlich markiert (chattr +i) "
                                                 "und lässt sich nicht ersetzen.")});
    QCOMPARE(readAll(path), old);
    QCOMPARE(entriesOf(QFile::decodeName(system->path().c_str())), QStringList{"key.VUL"});
}

void SaveTest::aHelperThatHangsIsWaitedForWithTheWindowAnswering_data() {
    QTest::addColumn<QString>("stop"); // how the wait is stopped
    QTest::newRow("Escape in the toolkit's box") << "Escape";
    QTest::newRow("Abbrechen in the toolkit's box") << "Abbrechen";
    QTest::newRow("the waiting box answered through the dialogs") << "answered";
}

// A replace helper that never answers: the window goes on answering (its timers run, it repaints), shows
// that it waits, and Escape or "Abbrechen" stops the wait. The old file stays, and the box names the helper.
void SaveTest::aHelperThatHangsIsWaitedForWithTheWindowAnswering() {
    QFETCH(QString, stop);
    HangingHelper hanging;
    const QString& helper = hanging.helper;
    const QString& path = hanging.path;
    QTemporaryDir& dir = hanging.dir;
    vulo::test::StagedSystem& system = hanging.system;
    QVERIFY(QFileInfo(helper).isExecutable());
    DialogScript script;
    script.saveFileName = path;
    script.overwriteAnswer = true;
    script.realWaitingBox = stop != "answered";
    script.stopWaiting = stop == "answered";
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    // Looks every 50 ms, as the window's own timers go on running, for the box that shows the wait.
    int looks = 0;
    QString shownWhileWaiting;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, &look, [&] {
        ++looks;
        auto* box = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible()) {
            return;
        }
        look.stop();
        shownWhileWaiting = box->labelText() + " | " + box->findChild<QPushButton*>()->text();
        if (stop == "Escape") {
            QTest::keyClick(box, Qt::Key_Escape);
        } else {
            QTest::mouseClick(box->findChild<QPushButton*>(), Qt::LeftButton);
        }
    });
    look.start(50);
    FakeDialogs dialogs(script);
    const SaveOutcome outcome = saveTable(form, dialogs, "abc", QDate(2024, 3, 5), system).outcome;

    QCOMPARE(outcome, SaveOutcome::Failed);
    QCOMPARE(script.waited, QStringList{QStringLiteral("VULO Tabelle wird gespeichert …")});
    if (script.realWaitingBox) {
        QCOMPARE(shownWhileWaiting, QStringLiteral("VULO Tabelle wird gespeichert … | Abbrechen"));
    }
    // The first looks came before the box was shown: the window answered from the start of the wait.
    QVERIFY2(looks > 1, "the window did not answer while it waited");
    QCOMPARE(
        script.shown,
        QStringList({QStringLiteral("Bestätigung: Wollen Sie key.VUL wirklich überschreiben?"),
                     Failed + QStringLiteral("„key.VUL“ wurde nicht ersetzt: das Warten auf den Helfer „") +
                         helper + QStringLiteral("“ wurde abgebrochen; die alte Datei bleibt.")}));
    QCOMPARE(readAll(path), QByteArray("the old key\r\n"));
    QCOMPARE(entriesOf(dir.path()), QStringList{"key.VUL"});
}

// While a save waits for a slow helper, the window's save button is pressed as the accessibility bus
// presses it (a modal box does not shield it) and the window is asked to close. Neither happens during the
// save: no second save dialog, nothing closed with the save half done. Once the wait is stopped, the one
// save reports, and the window closes as it was asked to.
void SaveTest::whileASaveWaitsNoSecondStartsAndClosingWaitsForIt() {
    HangingHelper hanging;
    const QString& helper = hanging.helper;
    const QString& path = hanging.path;
    QTemporaryDir& dir = hanging.dir;
    vulo::test::StagedSystem& system = hanging.system;
    QVERIFY(QFileInfo(helper).isExecutable());
    DialogScript script;
    script.saveFileName = path;
    script.overwriteAnswer = true;
    script.realWaitingBox = true;
    TForm1 form(std::make_unique<FakeDialogs>(script), {}, system);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto* saveButton = form.findChild<QPushButton*>(QStringLiteral("Bt_Save"));
    QVERIFY(saveButton != nullptr);

    bool pressedWhileWaiting = false;
    bool stillShownAfterClose = false;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, &look, [&] {
        auto* box = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible()) {
            return;
        }
        look.stop();
        QAccessibleInterface* button = QAccessible::queryAccessibleInterface(saveButton);
        if (button != nullptr && button->actionInterface() != nullptr) {
            button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
            pressedWhileWaiting = true;
        }
        form.close();
        QCoreApplication::processEvents();
        stillShownAfterClose = form.isVisible();
        QTest::mouseClick(box->findChild<QPushButton*>(), Qt::LeftButton);
    });
    look.start(50);
    saveButton->click();

    QVERIFY(pressedWhileWaiting);
    QCOMPARE(script.saveDialogs, 1);
    QVERIFY2(stillShownAfterClose, "the window closed while its save was running");
    QCOMPARE(script.shown.size(), 2); // the overwrite question and the one failure box
    QVERIFY(script.shown.at(1).startsWith(Failed));
    QCOMPARE(readAll(path), QByteArray("the old key\r\n"));
    QCOMPARE(entriesOf(dir.path()), QStringList{"key.VUL"});
    QTRY_VERIFY2(!form.isVisible(), "the window did not close once the save had ended");
}

// The window destroyed by another client ends the program's event loops (QApplication::exit) while a save
// waits for a slow helper. The save stops waiting, the helper is ended and what it began is undone: the old
// file at its name, no hidden copy beside it.
void SaveTest::theProgramEndingDuringASaveLeavesTheOldFileAndNoCopy() {
    HangingHelper hanging;
    const QString& helper = hanging.helper;
    const QString& path = hanging.path;
    QTemporaryDir& dir = hanging.dir;
    vulo::test::StagedSystem& system = hanging.system;
    QVERIFY(QFileInfo(helper).isExecutable());
    DialogScript script;
    script.saveFileName = path;
    script.overwriteAnswer = true;
    script.realWaitingBox = true;
    TForm1 form(std::make_unique<FakeDialogs>(script), {}, system);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    bool ended = false;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, &look, [&] {
        auto* box = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
        if (box != nullptr && box->isVisible()) {
            look.stop();
            ended = true;
            QApplication::exit(0);
        }
    });
    look.start(50);
    form.Bt_SaveClick();

    QVERIFY(ended);
    // Stopped at once, not given up after the helper's time ran out.
    QCOMPARE(script.shown.last(),
             Failed + QStringLiteral("„key.VUL“ wurde nicht ersetzt: das Warten auf den Helfer „") + helper +
                 QStringLiteral("“ wurde abgebrochen; die alte Datei bleibt."));
    QCOMPARE(readAll(path), QByteArray("the old key\r\n"));
    QCOMPARE(entriesOf(dir.path()), QStringList{"key.VUL"});
}

QTEST_MAIN(SaveTest)
#include "save_test.moc"
