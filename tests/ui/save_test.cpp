// Saving through the real window with scripted dialogs, on real file systems including a full one.
#include "tests/ui/fake_dialogs.h"
#include "ui/file_error_text.h"
#include "ui/key_file_save.h"
#include "ui/output_pane.h"
#include "ui/unit1.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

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

} // namespace

class SaveTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void proposalFromTheDate_data();
    void proposalFromTheDate();
    void saveCases_data();
    void saveCases();
    void failuresAreNeverReportedAsSaved_data();
    void failuresAreNeverReportedAsSaved();
    void causeFromQtsTextOrErrno_data();
    void causeFromQtsTextOrErrno();
    void namesThatAreNoFileAreLeftAlone_data();
    void namesThatAreNoFileAreLeftAlone();
    void fullOrReadOnlyDiskKeepsTheOldKey_data();
    void fullOrReadOnlyDiskKeepsTheOldKey();
};

void SaveTest::proposalFromTheDate_data() {
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("proposal");
    QTest::newRow("5 March 2024") << QDate(2024, 3, 5) << "05032024.VUL";
    QTest::newRow("31 December 2024") << QDate(2024, 12, 31) << "31122024.VUL";
    QTest::newRow("1 January 2030") << QDate(2030, 1, 1) << "01012030.VUL";
}

void SaveTest::proposalFromTheDate() {
    QFETCH(QDate, date);
    QFETCH(QString, proposal);
    QCOMPARE(proposedKeyFileName(date), proposal);
    DialogScript script; // cancelled: nothing shown, nothing written
    QWidget window;
    FakeDialogs dialogs(script);
    QCOMPARE(saveTable(window, dialogs, "x", date), SaveOutcome::Cancelled);
    QCOMPARE(script.proposedName, proposal);
    QCOMPARE(script.filter, QStringLiteral("Schlüsseldateien (*.VUL)"));
    QVERIFY(script.shown.isEmpty());
}

void SaveTest::saveCases_data() {
    QTest::addColumn<QString>("name");        // relative to a fresh folder; empty: the dialog is cancelled
    QTest::addColumn<QByteArray>("existing"); // content of a file already there; null: none
    QTest::addColumn<bool>("answerYes");
    QTest::addColumn<QString>("pane");
    QTest::addColumn<QStringList>("shown");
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
    QCOMPARE(saveThroughWindow(script, pane), shown);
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

void SaveTest::failuresAreNeverReportedAsSaved_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("pane");
    QTest::addColumn<QString>("reason"); // part of the second line
    QTest::newRow("folder as the name") << "folder.VUL"
                                        << "abc"
                                        << "„folder.VUL“ ist ein Ordner, keine Datei.";
    QTest::newRow("missing folder") << "missing/key.VUL"
                                    << "abc"
                                    << "Der Ordner existiert nicht.";
    QTest::newRow("file name over the system's limit") << QStringLiteral("k").repeated(300) << "abc"
                                                       << "Der Dateiname ist zu lang.";
    QTest::newRow("character outside Windows-1252")
        << "key.VUL"
        << "Seite 1\nabc Ж" << QStringLiteral("Das Zeichen „Ж“ (U+0416) in Zeile 2");
}

void SaveTest::failuresAreNeverReportedAsSaved() {
    QFETCH(QString, name);
    QFETCH(QString, pane);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("folder.VUL"));
    DialogScript script;
    script.saveFileName = dir.filePath(name);
    const QStringList shown = saveThroughWindow(script, pane);
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.constFirst().startsWith(Failed), qPrintable(shown.constFirst()));
    QVERIFY2(shown.constFirst().size() > Failed.size(), "the reason follows on the second line");
    QVERIFY2(shown.constFirst().contains(reason), qPrintable(shown.constFirst()));
    QCOMPARE(entriesOf(dir.path()), QStringList{"folder.VUL"});
    QVERIFY(entriesOf(dir.filePath("folder.VUL")).isEmpty());
}

void SaveTest::causeFromQtsTextOrErrno_data() {
    QTest::addColumn<QString>("errorString");
    QTest::addColumn<int>("errnoAfterCall");
    QTest::addColumn<QString>("cause");
    QTest::newRow("the system's text wins over a stale errno")
        << QString::fromLocal8Bit(std::strerror(EROFS)) << int(ENOENT)
        << "Das Dateisystem ist schreibgeschützt.";
    QTest::newRow("Qt's own text: errno tells")
        << "Unknown error" << int(ENOSPC) << "Der Datenträger ist voll.";
    QTest::newRow("nothing tells") << "Unknown error" << 0 << "Die Datei ließ sich nicht schreiben.";
}

void SaveTest::causeFromQtsTextOrErrno() {
    QFETCH(QString, errorString);
    QFETCH(int, errnoAfterCall);
    QFETCH(QString, cause);
    QCOMPARE(fileErrorText(saveErrorNumber(errorString, errnoAfterCall)), cause);
}

void SaveTest::namesThatAreNoFileAreLeftAlone_data() {
    QTest::addColumn<int>("kind"); // st_mode type of what stands at the name
    QTest::addColumn<QString>("cause");
    QTest::newRow("FIFO") << int(S_IFIFO) << "„target“ ist ein FIFO (benannte Pipe), keine gewöhnliche Datei";
    QTest::newRow("device node") << int(S_IFCHR) << "„target“ ist eine Gerätedatei";
    QTest::newRow("socket") << int(S_IFSOCK) << "„target“ ist ein Socket";
    QTest::newRow("symbolic link to a key file")
        << int(S_IFLNK) << "„target“ ist eine symbolische Verknüpfung";
    QTest::newRow("dangling symbolic link")
        << int(S_IFLNK | 1) << "„target“ ist eine symbolische Verknüpfung";
}

void SaveTest::namesThatAreNoFileAreLeftAlone() {
    QFETCH(int, kind);
    QFETCH(QString, cause);
    QTemporaryDir dir;
    const QString path = dir.filePath("target");
    const QByteArray name = QFile::encodeName(path);
    const QByteArray linked("the old key\r\n");
    writeFile(dir.filePath("key.VUL"), linked, 0600);
    switch (kind) {
    case S_IFIFO:
        QCOMPARE(::mkfifo(name.constData(), 0666), 0);
        break;
    case S_IFCHR:
        // The null device's numbers: harmless should anything ever write into it.
        if (::mknod(name.constData(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
            QSKIP("making a device node needs CAP_MKNOD");
        }
        break;
    case S_IFSOCK: {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (name.size() >= qsizetype(sizeof address.sun_path)) {
            QSKIP("the socket path is too long for this system");
        }
        std::copy(name.begin(), name.end(), address.sun_path);
        QCOMPARE(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        ::close(fd);
        break;
    }
    case S_IFLNK:
        QCOMPARE(::symlink("key.VUL", name.constData()), 0);
        break;
    default:
        QCOMPARE(::symlink("nowhere.VUL", name.constData()), 0);
        break;
    }
    struct stat before {};
    QCOMPARE(::lstat(name.constData(), &before), 0);
    const QStringList entries = entriesOf(dir.path());

    DialogScript script;
    script.saveFileName = path;
    script.overwriteAnswer = true;
    const QStringList shown = saveThroughWindow(script, "abc");

    // No overwrite question: there is no key file to overwrite.
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.constFirst().startsWith(Failed + cause), qPrintable(shown.constFirst()));
    struct stat after {};
    QCOMPARE(::lstat(name.constData(), &after), 0);
    QCOMPARE(after.st_mode, before.st_mode);
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(readAll(dir.filePath("key.VUL")), linked);
    QCOMPARE(entriesOf(dir.path()), entries);
}

void SaveTest::fullOrReadOnlyDiskKeepsTheOldKey_data() {
    QTest::addColumn<QString>("mountOptions");
    QTest::addColumn<QString>("cause");
    QTest::newRow("full disk") << "size=64k"
                               << "Der Datenträger ist voll.";
    QTest::newRow("read-only file system") << "ro"
                                           << "Das Dateisystem ist schreibgeschützt.";
}

void SaveTest::fullOrReadOnlyDiskKeepsTheOldKey() {
    QFETCH(QString, mountOptions);
    QFETCH(QString, cause);
    QTemporaryDir dir;
    const QString mountPoint = dir.filePath("small");
    QVERIFY(QDir().mkpath(mountPoint));
    if (::geteuid() != 0 ||
        QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=64k", "tmpfs", mountPoint}) != 0) {
        QSKIP("mounting a small tmpfs needs root and a system that allows mounts");
    }
    auto unmount = qScopeGuard([&] { QProcess::execute("umount", {mountPoint}); });

    const QString path = mountPoint + "/key.VUL";
    const QByteArray old("the old key\r\n");
    writeFile(path, old, 0600);
    if (mountOptions == "ro") {
        QCOMPARE(QProcess::execute("mount", {"-o", "remount,ro", mountPoint}), 0);
    }
    const QString big(200'000, QLatin1Char('x')); // more than the file system holds

    for (bool overwrite : {true, false}) {
        DialogScript script;
        script.saveFileName = overwrite ? path : mountPoint + "/new.VUL";
        script.overwriteAnswer = true;
        const QStringList shown = saveThroughWindow(script, big);
        QVERIFY2(!shown.isEmpty() && shown.constLast() == Failed + cause, qPrintable(shown.join(" | ")));
        QCOMPARE(readAll(path), old);
        QCOMPARE(entriesOf(mountPoint), QStringList{"key.VUL"});
    }
}

QTEST_MAIN(SaveTest)
#include "save_test.moc"
