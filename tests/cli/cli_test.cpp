// vulo-table run as a user runs it: output bytes, key files, the layout check and every bad input.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Run {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

struct Setup {
    QString workingDirectory;
    QString standardInput;  // a file to read as standard input; none: empty input
    QString standardOutput; // a file to write standard output to; none: captured
    int secondsAllowed = 60;
};

Run runTool(const QStringList& arguments, const Setup& setup = {}) {
    QProcess process;
    process.setWorkingDirectory(setup.workingDirectory);
    if (!setup.standardInput.isEmpty()) {
        process.setStandardInputFile(setup.standardInput);
    }
    if (!setup.standardOutput.isEmpty()) {
        process.setStandardOutputFile(setup.standardOutput);
    }
    // A key file is 30 KB; input that is read without bound runs into this long before it fills the machine.
    process.setChildProcessModifier([] {
        const rlimit memory{64u << 20, 64u << 20};
        ::setrlimit(RLIMIT_AS, &memory);
    });
    // An argument "%b:TEXT" is the bytes printf %b makes of TEXT, so that bytes which are no UTF-8 get
    // through; the program then starts from a shell.
    QString script = QStringLiteral("exec \"$0\"");
    bool raw = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        raw = raw || arguments.at(i).startsWith("%b:");
        script += arguments.at(i).startsWith("%b:")
                      ? QStringLiteral(" \"$(printf '%b' '%1')\"").arg(arguments.at(i).mid(3))
                      : QStringLiteral(" \"$%1\"").arg(i + 1);
    }
    if (raw) {
        process.start("/bin/sh", QStringList{"-c", script, QStringLiteral(VULO_TABLE_PATH)} + arguments);
    } else {
        process.start(QStringLiteral(VULO_TABLE_PATH), arguments);
    }
    process.closeWriteChannel();
    if (!process.waitForFinished(setup.secondsAllowed * 1000)) {
        process.kill();
        process.waitForFinished();
        return {-2, {}, "vulo-table did not finish"};
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput(), process.readAllStandardError()};
}

Run runTool(const QStringList& arguments, const QString& workingDirectory) {
    return runTool(arguments, Setup{workingDirectory, {}, {}, 60});
}

QList<QByteArray> crLfLines(const QByteArray& text) {
    QList<QByteArray> lines = text.split('\n');
    for (QByteArray& line : lines) {
        if (line.endsWith('\r')) {
            line.chop(1);
        }
    }
    return lines;
}

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// What a hostile or unlucky user finds at the name handed to vulo-table.
enum Target { Nothing, Fifo, DeviceNode, Folder, LinkToKeyFile, DanglingLink, Socket, SparseFile, KeyFile };

struct Placed {
    QString path;
    struct stat before {};
    QByteArray linkedContent; // what the key file behind a link holds
};

// Puts `target` at FOLDER/target; false (with a reason) when this machine does not allow making it.
bool place(Target target, const QString& folder, Placed& placed, QString& whyNot) {
    placed.path = folder + "/target";
    const QByteArray path = QFile::encodeName(placed.path);
    bool made = true;
    switch (target) {
    case Nothing:
        return true;
    case Fifo:
        made = ::mkfifo(path.constData(), 0666) == 0;
        break;
    case DeviceNode:
        // The null device's numbers: harmless should anything ever write into it.
        made = ::mknod(path.constData(), S_IFCHR | 0666, makedev(1, 3)) == 0;
        whyNot = "making a device node needs CAP_MKNOD";
        break;
    case Folder:
        made = QDir(folder).mkdir("target");
        break;
    case LinkToKeyFile:
        placed.linkedContent = "the old key\r\n";
        made = writeFile(folder + "/key.VUL", placed.linkedContent) &&
               ::symlink("key.VUL", path.constData()) == 0;
        break;
    case DanglingLink:
        made = ::symlink("nowhere.VUL", path.constData()) == 0;
        break;
    case Socket: {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        made = fd >= 0 && path.size() < qsizetype(sizeof address.sun_path);
        if (made) {
            std::copy(path.begin(), path.end(), address.sun_path);
            made = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
        }
        ::close(fd);
        whyNot = "the socket path is too long for this system";
        break;
    }
    case KeyFile:
        made = runTool({"--output", placed.path}).exitCode == 0;
        break;
    case SparseFile: {
        QFile file(placed.path);
        made = file.open(QIODevice::WriteOnly) && file.resize(qint64(1) << 30);
        break;
    }
    }
    if (!made) {
        return false;
    }
    return ::lstat(path.constData(), &placed.before) == 0;
}

QStringList entriesOf(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// Words of the C library's English error texts; none may reach a German user.
const QList<QByteArray> EnglishWords{"No such", "denied",        "directory", "No space", "Read-only",
                                     "Is a",    "not permitted", "Success",   "Unknown",  "too long"};

} // namespace

class CliTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void tableOnStandardOutput_data();
    void tableOnStandardOutput();
    void outputFileIsTheKeyFileOwnerOnlyAndNeverClobbered();
    void outputIntoMissingFolderFailsWithoutLeftovers();
    void verifyJudgesKeyFiles_data();
    void verifyJudgesKeyFiles();
    void badInputWritesNothing_data();
    void badInputWritesNothing();
    void helpAndVersion();
    void hostileTargetsAndInputs_data();
    void hostileTargetsAndInputs();
    void killedRunsLeaveTheTargetOrNothing_data();
    void killedRunsLeaveTheTargetOrNothing();
    void writeFailuresNameTheCause_data();
    void writeFailuresNameTheCause();
};

void CliTest::tableOnStandardOutput_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("line");
    QTest::addColumn<QByteArray>("expected");
    const QStringList midnight{"--clock", "00:00:00.000"};
    QTest::newRow("first row, default start")
        << midnight << 2 << QByteArray("aabab aazaz aaxax aavav aatat aarar aapap aanan aalal aajaj");
    QTest::newRow("last row") << midnight << 519
                              << QByteArray("aaaaa aayay aawaw aauau aasas aaqaq aaoao aamam aakak aaiai");
    QTest::newRow("page header") << midnight << 469 << QByteArray("Seite 10");
    // Column 1 of page 1 follows the successor sequence, so its first groups begin rows 1 to 8.
    const QStringList ticking{"--start", "zzzzz", "--clock", "12:00:00.000", "--tick", "1"};
    const char* column1[] = {"zzbji", "zznvs", "zzowd", "zzrkp", "zzucc", "zzxup", "zzzhd", "zbbxs"};
    for (int row = 0; row < 8; ++row) {
        QTest::addRow("ticking clock, row %d", row + 1) << ticking << row + 2 << QByteArray(column1[row]);
    }
}

void CliTest::tableOnStandardOutput() {
    QFETCH(QStringList, arguments);
    QFETCH(int, line);
    QFETCH(QByteArray, expected);
    const Run run = runTool(arguments);
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.err.isEmpty(), run.err.constData());
    QCOMPARE(run.out.size(), 30611);
    QVERIFY(run.out.endsWith("\r\n"));
    QCOMPARE(run.out.count("\r\n"), 520);
    QVERIFY(crLfLines(run.out).at(line).startsWith(expected));
}

void CliTest::outputFileIsTheKeyFileOwnerOnlyAndNeverClobbered() {
    QTemporaryDir dir;
    const QString path = dir.filePath("05032024.VUL");
    const QStringList generate{"--start", "qwert", "--clock",  "08:15:00.000",
                               "--tick",  "3",     "--output", path};

    QCOMPARE(runTool(generate).exitCode, 0);
    const QByteArray table = runTool({"--start", "qwert", "--clock", "08:15:00.000", "--tick", "3"}).out;
    QCOMPARE(readAll(path), table + "\r\n");
    QCOMPARE(readAll(path).size(), 30613);
    QCOMPARE(QFileInfo(path).permissions() & 0x7777, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                         QFileDevice::ReadUser | QFileDevice::WriteUser);

    QVERIFY(writeFile(path, "old key"));
    const Run refused = runTool(generate);
    QCOMPARE(refused.exitCode, 2);
    QVERIFY(refused.out.isEmpty());
    QVERIFY(refused.err.contains("--force"));
    QCOMPARE(readAll(path), QByteArray("old key"));

    QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                            QFileDevice::ReadGroup | QFileDevice::ReadOther));
    QCOMPARE(runTool(generate + QStringList{"--force"}).exitCode, 0);
    QCOMPARE(readAll(path), table + "\r\n");
    QCOMPARE(QFileInfo(path).permissions() & 0x7777, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                         QFileDevice::ReadUser | QFileDevice::WriteUser);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"05032024.VUL"});
}

void CliTest::outputIntoMissingFolderFailsWithoutLeftovers() {
    QTemporaryDir dir;
    const Run run = runTool({"--output", dir.filePath("missing/key.VUL")});
    QCOMPARE(run.exitCode, 1);
    QVERIFY(run.out.isEmpty());
    QVERIFY(!run.err.isEmpty());
    QVERIFY(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}

void CliTest::verifyJudgesKeyFiles_data() {
    QTest::addColumn<QByteArray>("suffix");
    QTest::addColumn<int>("byteToDamage");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("message");
    QTest::newRow("key file") << QByteArray("\r\n") << -1 << 0 << QByteArray("5000 Gruppen, 26 verschiedene");
    QTest::newRow("bare table text") << QByteArray() << -1 << 0
                                     << QByteArray("5000 Gruppen, 26 verschiedene");
    QTest::newRow("bad letter in row 1") << QByteArray("\r\n") << 13 << 1 << QByteArray("Zeile 3:");
    QTest::newRow("bad header of page 2") << QByteArray("\r\n") << 3061 + 2 << 1 << QByteArray("Zeile 54:");
    QTest::newRow("text after the final line end")
        << QByteArray("\r\nx") << -1 << 1 << QByteArray("Zeile 522:");
    QTest::newRow("text instead of the final line end")
        << QByteArray("x") << -1 << 1 << QByteArray("Zeile 521:");
}

void CliTest::verifyJudgesKeyFiles() {
    QFETCH(QByteArray, suffix);
    QFETCH(int, byteToDamage);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, message);
    QTemporaryDir dir;
    QByteArray bytes = runTool({"--clock", "00:00:00.000"}).out + suffix;
    if (byteToDamage >= 0) {
        bytes[byteToDamage] = '#';
    }
    const QString path = dir.filePath("key.VUL");
    QVERIFY(writeFile(path, bytes));

    const Run run = runTool({"--verify", path});
    QCOMPARE(run.exitCode, exitCode);
    const QByteArray said = exitCode == 0 ? run.out : run.err;
    QVERIFY2(said.contains(message), said.constData());
    QCOMPARE(said.count('\n'), 1);
}

void CliTest::badInputWritesNothing_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("group too short") << QStringList{"--start", "abcd"};
    QTest::newRow("group with capital") << QStringList{"--start", "abCde"};
    QTest::newRow("group with umlaut") << QStringList{"--start", "abcdä"};
    QTest::newRow("missing group") << QStringList{"--start"};
    QTest::newRow("unknown option") << QStringList{"--seed", "1"};
    QTest::newRow("stray argument") << QStringList{"table.VUL"};
    QTest::newRow("hour 24") << QStringList{"--clock", "24:00:00.000"};
    QTest::newRow("no milliseconds") << QStringList{"--clock", "12:00:00"};
    QTest::newRow("minute 60") << QStringList{"--clock", "12:60:00.000"};
    QTest::newRow("tick of a day") << QStringList{"--clock", "00:00:00.000", "--tick", "86400000"};
    QTest::newRow("negative tick") << QStringList{"--clock", "00:00:00.000", "--tick", "-1"};
    QTest::newRow("tick without clock") << QStringList{"--tick", "5"};
    QTest::newRow("force without output") << QStringList{"--force"};
    QTest::newRow("bad group with output") << QStringList{"--start", "ab1de", "--output", "out.VUL"};
    QTest::newRow("bad clock with output") << QStringList{"--clock", "noon", "--output", "out.VUL"};
    QTest::newRow("empty output name") << QStringList{"--output", ""};
    QTest::newRow("missing file to verify") << QStringList{"--verify", "/nonexistent/key.VUL"};
    QTest::newRow("folder to verify") << QStringList{"--verify", "/"};
    QTest::newRow("verify with generation") << QStringList{"--verify", "x.VUL", "--start", "aaaaa"};
}

void CliTest::badInputWritesNothing() {
    QFETCH(QStringList, arguments);
    QTemporaryDir dir;
    // Relative output names land in the empty working folder, so anything created would show there.
    const Run run = runTool(arguments, dir.path());
    QCOMPARE(run.exitCode, 2);
    QVERIFY(run.out.isEmpty());
    QCOMPARE(run.err.count('\n'), 1);
    QVERIFY(run.err.startsWith("vulo-table: "));
    QVERIFY(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}

void CliTest::helpAndVersion() {
    const Run version = runTool({"--version"});
    QCOMPARE(version.exitCode, 0);
    QCOMPARE(version.out, QByteArray("vulo-table 1.1.0.0\n"));
    const Run help = runTool({"--help"});
    QCOMPARE(help.exitCode, 0);
    QVERIFY(help.out.contains("--verify DATEI"));
}

void CliTest::hostileTargetsAndInputs_data() {
    QTest::addColumn<int>("target");
    QTest::addColumn<QStringList>("arguments"); // "{}" stands for the target's path
    QTest::addColumn<bool>("targetAsInput");    // the target is standard input
    QTest::addColumn<bool>("fullOutput");       // standard output is /dev/full
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("cause"); // German words that must name the cause

    const QStringList output{"--output", "{}"};
    const QStringList replace{"--output", "{}", "--force"};
    const QStringList verify{"--verify", "{}"};
    QTest::newRow("output onto a FIFO") << int(Fifo) << output << false << false << 2 << QByteArray("FIFO");
    QTest::newRow("replace a FIFO") << int(Fifo) << replace << false << false << 2 << QByteArray("FIFO");
    QTest::newRow("replace a device node")
        << int(DeviceNode) << replace << false << false << 2 << QByteArray("Gerätedatei");
    QTest::newRow("replace a socket")
        << int(Socket) << replace << false << false << 2 << QByteArray("Socket");
    QTest::newRow("output onto a folder")
        << int(Folder) << output << false << false << 2 << QByteArray("Ordner");
    QTest::newRow("replace a folder")
        << int(Folder) << replace << false << false << 2 << QByteArray("Ordner");
    QTest::newRow("output to a folder name ending in /")
        << int(Nothing) << QStringList{"--output", "{}/"} << false << false << 2 << QByteArray("Ordner");
    QTest::newRow("replace through a symbolic link")
        << int(LinkToKeyFile) << replace << false << false << 2 << QByteArray("symbolische Verknüpfung");
    QTest::newRow("output through a dangling link")
        << int(DanglingLink) << output << false << false << 2 << QByteArray("symbolische Verknüpfung");
    QTest::newRow("verify the zero device") << int(Nothing) << QStringList{"--verify", "/dev/zero"} << false
                                            << false << 2 << QByteArray("Gerätedatei");
    QTest::newRow("verify a FIFO without a writer")
        << int(Fifo) << verify << false << false << 2 << QByteArray("FIFO");
    QTest::newRow("verify a folder") << int(Folder) << verify << false << false << 2 << QByteArray("Ordner");
    QTest::newRow("verify a 1 GB sparse file")
        << int(SparseFile) << verify << false << false << 1 << QByteArray("länger als eine Schlüsseldatei");
    QTest::newRow("verify 1 GB on standard input")
        << int(SparseFile) << QStringList{"--verify", "-"} << true << false << 1 << QByteArray("Zeile 1:");
    QTest::newRow("verify a missing file")
        << int(Nothing) << verify << false << false << 2 << QByteArray("Datei existiert nicht");
    QTest::newRow("output into a missing folder")
        << int(Nothing) << QStringList{"--output", "{}/key.VUL"} << false << false << 1
        << QByteArray("Ordner existiert nicht");
    QTest::newRow("output below a file") << int(SparseFile) << QStringList{"--output", "{}/key.VUL"} << false
                                         << false << 1 << QByteArray("kein Ordner");
    QTest::newRow("option name as the output") << int(Nothing) << QStringList{"--output", "--force"} << false
                                               << false << 2 << QByteArray("Option „--force“");
    QTest::newRow("option name as the file to verify")
        << int(Nothing) << QStringList{"--verify", "--help"} << false << false << 2 << QByteArray("Option");
    QTest::newRow("option name as the group") << int(Nothing) << QStringList{"--start", "--output", "x.VUL"}
                                              << false << false << 2 << QByteArray("Option");
    QTest::newRow("dash as the output") << int(Nothing) << QStringList{"--output", "-"} << false << false << 2
                                        << QByteArray("Standardausgabe");
    QTest::newRow("newline in an argument") << int(Nothing) << QStringList{"--start", "ab\ncd"} << false
                                            << false << 2 << QByteArray("„ab\\x0Acd“");
    QTest::newRow("bytes that are not UTF-8") << int(Nothing) << QStringList{"--start", "%b:ab\\0377\\0376"}
                                              << false << false << 2 << QByteArray("\\xFF\\xFE");
    QTest::newRow("100 KB argument is shortened")
        << int(Nothing) << QStringList{"--clock", QString(100'000, u'7')} << false << false << 2
        << QByteArray("7…7");
    QTest::newRow("table onto /dev/full") << int(Nothing) << QStringList{} << false << true << 1
                                          << QByteArray("Standardausgabe: Schreiben fehlgeschlagen");
    QTest::newRow("help onto /dev/full")
        << int(Nothing) << QStringList{"--help"} << false << true << 1 << QByteArray("Datenträger ist voll");
    QTest::newRow("verify onto /dev/full")
        << int(KeyFile) << verify << false << true << 1 << QByteArray("Datenträger ist voll");
    QTest::newRow("version onto /dev/full") << int(Nothing) << QStringList{"--version"} << false << true << 1
                                            << QByteArray("Datenträger ist voll");
}

void CliTest::hostileTargetsAndInputs() {
    QFETCH(int, target);
    QFETCH(QStringList, arguments);
    QFETCH(bool, targetAsInput);
    QFETCH(bool, fullOutput);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, cause);

    QTemporaryDir dir;
    Placed placed;
    QString whyNot;
    if (!place(Target(target), dir.path(), placed, whyNot)) {
        QSKIP(qPrintable(whyNot));
    }
    const QStringList before = entriesOf(dir.path());
    for (QString& argument : arguments) {
        argument.replace("{}", placed.path);
    }
    Setup setup{dir.path(), targetAsInput ? placed.path : QString(), fullOutput ? "/dev/full" : QString(),
                10};
    const Run run = runTool(arguments, setup);

    QVERIFY2(run.exitCode == exitCode, run.err.constData());
    QVERIFY(run.out.isEmpty());
    QVERIFY2(run.err.startsWith("vulo-table: ") && run.err.endsWith('\n') && run.err.count('\n') == 1,
             run.err.constData());
    QVERIFY2(run.err.contains(cause), run.err.constData());
    QVERIFY2(run.err.size() < 400, "an echoed argument is shortened");
    for (const QByteArray& word : EnglishWords) {
        QVERIFY2(!run.err.contains(word), run.err.constData());
    }

    // Whatever stood at the name stands there still, and nothing was added beside it.
    QCOMPARE(entriesOf(dir.path()), before);
    if (Target(target) != Nothing) {
        struct stat after {};
        QCOMPARE(::lstat(QFile::encodeName(placed.path).constData(), &after), 0);
        QCOMPARE(after.st_mode, placed.before.st_mode);
        QCOMPARE(after.st_ino, placed.before.st_ino);
        QCOMPARE(after.st_size, placed.before.st_size);
    }
    if (Target(target) == LinkToKeyFile) {
        QCOMPARE(readAll(dir.filePath("key.VUL")), placed.linkedContent);
    }
}

void CliTest::killedRunsLeaveTheTargetOrNothing_data() {
    QTest::addColumn<int>("signal");
    QTest::addColumn<bool>("replace");
    QTest::newRow("SIGKILL, new file") << int(SIGKILL) << false;
    QTest::newRow("SIGKILL, replacing") << int(SIGKILL) << true;
    QTest::newRow("SIGTERM, replacing") << int(SIGTERM) << true;
    QTest::newRow("SIGINT, new file") << int(SIGINT) << false;
}

void CliTest::killedRunsLeaveTheTargetOrNothing() {
    QFETCH(int, signal);
    QFETCH(bool, replace);
    QTemporaryDir dir;
    const QString path = dir.filePath("key.VUL");
    const QByteArray old("the old key\r\n");
    QStringList arguments{"--output", path};
    if (replace) {
        arguments << "--force";
    }
    // How long a run takes here, so that the kills fall anywhere in it; most of them late, where the file
    // is written and named.
    qint64 runMicroseconds = 0;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(runTool(arguments + QStringList{"--force"}).exitCode, 0);
        runMicroseconds = qMax<qint64>(runMicroseconds, timer.nsecsElapsed() / 1000);
    }
    auto killDelay = [runMicroseconds](int run) {
        QRandomGenerator* random = QRandomGenerator::global();
        return run % 3 == 0 ? random->bounded(runMicroseconds)
                            : runMicroseconds / 2 + random->bounded(runMicroseconds * 3 / 4);
    };

    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    int killed = 0;
    constexpr int Runs = 60;
    for (int i = 0; i < Runs; ++i) {
        QFile::remove(path);
        if (replace) {
            QVERIFY(writeFile(path, old));
        }
        QProcess process;
        // A group of its own, so that anything the run started can be waited for as well.
        process.setChildProcessModifier([] { ::setsid(); });
        process.start(QStringLiteral(VULO_TABLE_PATH), arguments);
        QVERIFY(process.waitForStarted());
        const pid_t group = pid_t(process.processId());
        ::usleep(useconds_t(killDelay(i)));
        ::kill(group, signal);
        QVERIFY(process.waitForFinished(30000));
        killed += process.exitStatus() == QProcess::CrashExit ? 1 : 0;
        // Orphans of the run come to this process (a subreaper), which waits for each of them to end.
        while (::waitpid(-group, nullptr, 0) > 0 || errno == EINTR) {
        }

        const QStringList left = entriesOf(dir.path());
        QVERIFY2(left.isEmpty() || left == QStringList{"key.VUL"}, qPrintable(left.join(", ")));
        if (!left.isEmpty()) {
            const QByteArray content = readAll(path);
            const bool whole = content.size() == 30613 && content.endsWith("\r\n\r\n");
            QVERIFY2(content == old || whole, qPrintable(QString::number(content.size())));
        }
        QVERIFY2(replace || left.isEmpty() || process.exitStatus() == QProcess::CrashExit ||
                     process.exitCode() == 0,
                 "a run that ended normally wrote its file");
    }
    qInfo("%d of %d runs were killed before they ended", killed, Runs);
    QVERIFY2(killed > 0, "no run was killed; the kills came too late to test anything");
}

void CliTest::writeFailuresNameTheCause_data() {
    QTest::addColumn<QString>("mountOptions");
    QTest::addColumn<bool>("replace");
    QTest::addColumn<QByteArray>("cause");
    QTest::newRow("full disk, new file") << "size=16k" << false << QByteArray("Datenträger ist voll");
    QTest::newRow("full disk, replacing") << "size=16k" << true << QByteArray("Datenträger ist voll");
    QTest::newRow("read-only file system") << "ro" << false << QByteArray("schreibgeschützt");
}

void CliTest::writeFailuresNameTheCause() {
    QFETCH(QString, mountOptions);
    QFETCH(bool, replace);
    QFETCH(QByteArray, cause);
    QTemporaryDir dir;
    const QString mountPoint = dir.filePath("mounted");
    QVERIFY(QDir().mkpath(mountPoint));
    const QString old = dir.filePath("old.VUL");
    QVERIFY(writeFile(old, "the old key\r\n"));
    if (::geteuid() != 0 ||
        QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=16k", "tmpfs", mountPoint}) != 0) {
        QSKIP("mounting a small tmpfs needs root and a system that allows mounts");
    }
    auto unmount = qScopeGuard([&] { QProcess::execute("umount", {mountPoint}); });
    const QString path = mountPoint + "/key.VUL";
    if (replace) {
        QVERIFY(QFile::copy(old, path));
    }
    if (mountOptions == "ro") {
        QCOMPARE(QProcess::execute("mount", {"-o", "remount,ro", mountPoint}), 0);
    }
    const QStringList before = entriesOf(mountPoint);
    const Run run =
        runTool(replace ? QStringList{"--output", path, "--force"} : QStringList{"--output", path});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(cause) && run.err.count('\n') == 1, run.err.constData());
    QCOMPARE(entriesOf(mountPoint), before);
    if (replace) {
        QCOMPARE(readAll(path), readAll(old));
    }
}

QTEST_GUILESS_MAIN(CliTest)
#include "cli_test.moc"
