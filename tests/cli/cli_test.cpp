// vulo-table run as a user runs it: output bytes, key files, the layout check and every bad input.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <pty.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>
#include <vector>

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

struct PlacedTarget {
    QString path;
    struct stat before {};
    QByteArray linkedContent; // what the key file behind a link holds
};

// Puts `target` at FOLDER/target; false (with a reason) when this machine does not allow making it.
bool place(Target target, const QString& folder, PlacedTarget& placed, QString& whyNot) {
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
        made = runTool({"--clock", "00:00:00.000", "--output", placed.path}).exitCode == 0;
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

// The program with a terminal as its standard input, output and error, as a user at a shell runs it.
Run runOnTerminal(const QStringList& arguments) {
    std::vector<QByteArray> words{QByteArray(VULO_TABLE_PATH)};
    for (const QString& argument : arguments) {
        words.push_back(argument.toLocal8Bit());
    }
    std::vector<char*> argv;
    for (QByteArray& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    int terminal = -1;
    const pid_t child = ::forkpty(&terminal, nullptr, nullptr, nullptr);
    if (child < 0) {
        qFatal("no pseudo-terminal");
    }
    if (child == 0) {
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    QByteArray shown;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(terminal, buffer, sizeof buffer);
        if (got > 0) {
            shown.append(buffer, got);
        } else if (got < 0 && errno == EINTR) {
            continue;
        } else {
            break; // EIO once the program has closed its side
        }
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(terminal);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, shown, {}};
}

// The groups of a table text in the order they are read, found without the program's own parsing.
QList<QByteArray> groupsOf(const QByteArray& tableText) {
    QList<QByteArray> groups;
    static const QRegularExpression row(QStringLiteral("^[a-z]{5}( [a-z]{5}){9}$"));
    for (const QByteArray& line : crLfLines(tableText)) {
        if (row.match(QString::fromLatin1(line)).hasMatch()) {
            groups += line.split(' ');
        }
    }
    return groups;
}

int repeatedGroupCount(const QList<QByteArray>& groups) {
    QHash<QByteArray, int> seen;
    for (const QByteArray& group : groups) {
        ++seen[group];
    }
    return static_cast<int>(std::count_if(seen.cbegin(), seen.cend(), [](int n) { return n > 1; }));
}

int distinctGroupCount(const QList<QByteArray>& groups) {
    return static_cast<int>(QSet<QByteArray>(groups.cbegin(), groups.cend()).size());
}

QByteArray repeatWarning(int repeated) {
    return "vulo-table: Warnung: " + QByteArray::number(repeated) +
           (repeated == 1 ? " Gruppe steht" : " Gruppen stehen") +
           " mehrfach in der Tabelle (--verify nennt die Stellen)\n";
}

// Each group of a table text with its place, from the text's own lines.
struct PlacedInText {
    QByteArray group;
    int page, row, column;
};

QList<PlacedInText> placesOf(const QByteArray& tableText) {
    QList<PlacedInText> placed;
    int page = 0;
    int row = 0;
    for (const QByteArray& line : crLfLines(tableText)) {
        if (line.startsWith("Seite ")) {
            page = line.mid(6).toInt();
            row = 0;
        } else if (line.size() == 59) {
            ++row;
            const QList<QByteArray> groups = line.split(' ');
            for (int column = 1; column <= groups.size(); ++column) {
                placed.append({groups[column - 1], page, row, column});
            }
        }
    }
    return placed;
}

QByteArray checkCodeOf(const QString& keyFile) {
    const QByteArray label = "Prüfcode: ";
    const QList<QByteArray> lines = runTool({"--verify", keyFile}).out.split('\n');
    return lines.size() > 1 && lines[1].startsWith(label) ? lines[1].mid(label.size()) : QByteArray();
}

// A hand-made key file: 5,000 different groups aaaaa, aaaab, ... in reading order, then the given
// groups put at their places (page, row, column).
struct Placed {
    int page, row, column;
    QByteArray group;
};

QByteArray handMadeKeyFile(const QList<Placed>& placed) {
    QByteArray groups[10][50][10];
    int k = 0;
    for (auto& page : groups) {
        for (auto& row : page) {
            for (QByteArray& group : row) {
                group = QByteArray(5, 'a');
                for (int i = 4, rest = k++; i >= 0; --i, rest /= 26) {
                    group[i] = static_cast<char>('a' + rest % 26);
                }
            }
        }
    }
    for (const Placed& p : placed) {
        groups[p.page - 1][p.row - 1][p.column - 1] = p.group;
    }
    QByteArray text;
    for (int page = 0; page < 10; ++page) {
        text += "\r\nSeite " + QByteArray::number(page + 1) + "\r\n";
        for (const auto& row : groups[page]) {
            text += QList<QByteArray>(std::begin(row), std::end(row)).join(' ') + "\r\n";
        }
    }
    return text + "\r\n";
}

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
    void verifyListsRepeatedGroupsWithTheirPlaces_data();
    void verifyListsRepeatedGroupsWithTheirPlaces();
    void writingATableWithRepeatsWarns_data();
    void writingATableWithRepeatsWarns();
    void realClockTableOnATerminalShowsProgressAndVaries();
    void realClockTableElsewhereShowsNoProgress();
    void refusedTargetIsReportedBeforeTheTableIsMade_data();
    void refusedTargetIsReportedBeforeTheTableIsMade();
    void checkCodeNamesTheTable_data();
    void checkCodeNamesTheTable();
    void indexListsEveryPlaceSortedByGroup();
    void indexMarksEveryPlaceOfARepeatedGroup();
    void indexGoesToAFileAsSafelyAsATable();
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
    QTest::addColumn<QByteArray>("message"); // in the first line
    QTest::addColumn<int>("lines");
    // The standing clock's table has 26 groups, each repeated and listed in a line of its own after the
    // summary and the check code.
    QTest::newRow("key file") << QByteArray("\r\n") << -1 << 0
                              << QByteArray("5000 Gruppen, 26 verschiedene\n") << 2 + 26;
    QTest::newRow("bare table text") << QByteArray() << -1 << 0
                                     << QByteArray("5000 Gruppen, 26 verschiedene\n") << 2 + 26;
    QTest::newRow("bad letter in row 1") << QByteArray("\r\n") << 13 << 1 << QByteArray("Zeile 3:") << 1;
    QTest::newRow("bad header of page 2")
        << QByteArray("\r\n") << 3061 + 2 << 1 << QByteArray("Zeile 54:") << 1;
    QTest::newRow("text after the final line end")
        << QByteArray("\r\nx") << -1 << 1 << QByteArray("Zeile 522:") << 1;
    QTest::newRow("text instead of the final line end")
        << QByteArray("x") << -1 << 1 << QByteArray("Zeile 521:") << 1;
}

void CliTest::verifyJudgesKeyFiles() {
    QFETCH(QByteArray, suffix);
    QFETCH(int, byteToDamage);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, message);
    QFETCH(int, lines);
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
    QVERIFY2(said.left(said.indexOf('\n') + 1).contains(message), said.constData());
    QCOMPARE(said.count('\n'), lines);

    // The index reads key files as the check does, with the same verdict and words.
    const Run index = runTool({"--index", path});
    QCOMPARE(index.exitCode, exitCode);
    QCOMPARE(index.err, run.err);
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
    QTest::newRow("missing file to index") << QStringList{"--index", "/nonexistent/key.VUL"};
    QTest::newRow("folder to index") << QStringList{"--index", "/"};
    QTest::newRow("index with a clock") << QStringList{"--index", "x.VUL", "--clock", "00:00:00.000"};
    QTest::newRow("index with a start") << QStringList{"--start", "aaaaa", "--index", "x.VUL"};
    QTest::newRow("index and verify") << QStringList{"--index", "x.VUL", "--verify", "x.VUL"};
    QTest::newRow("index without a file") << QStringList{"--index"};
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
    QVERIFY(help.out.contains("--index DATEI"));
}

void CliTest::verifyListsRepeatedGroupsWithTheirPlaces_data() {
    QTest::addColumn<QList<Placed>>("placed");
    QTest::addColumn<int>("distinct");
    QTest::addColumn<QByteArrayList>("expected"); // every line after the summary
    QTest::newRow("no repeats") << QList<Placed>{} << 5000 << QByteArrayList{};
    // Four groups replaced: aaaaa stays, qwert is new.
    QTest::newRow("one group twice, one three times")
        << QList<Placed>{{10, 50, 10, "qwert"}, {2, 3, 4, "aaaaa"}, {4, 10, 5, "qwert"}, {1, 2, 10, "qwert"}}
        << 4997
        << QByteArrayList{"aaaaa: Seite 1, Zeile 1, Spalte 1; Seite 2, Zeile 3, Spalte 4",
                          "qwert: Seite 1, Zeile 2, Spalte 10; Seite 4, Zeile 10, Spalte 5; "
                          "Seite 10, Zeile 50, Spalte 10"};
}

void CliTest::verifyListsRepeatedGroupsWithTheirPlaces() {
    QFETCH(QList<Placed>, placed);
    QFETCH(int, distinct);
    QFETCH(QByteArrayList, expected);
    QTemporaryDir dir;
    const QString path = dir.filePath("hand.VUL");
    QVERIFY(writeFile(path, handMadeKeyFile(placed)));
    const Run run = runTool({"--verify", path});
    QCOMPARE(run.exitCode, 0);
    QByteArrayList lines = run.out.split('\n');
    QCOMPARE(lines.takeLast(), QByteArray());
    QCOMPARE(lines.takeFirst(), "5000 Gruppen, " + QByteArray::number(distinct) + " verschiedene");
    QVERIFY(lines.takeFirst().startsWith("Prüfcode: "));
    QCOMPARE(lines, expected);
}

void CliTest::writingATableWithRepeatsWarns_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("toFile");
    QTest::addColumn<int>("repeated"); // what the table is known to hold, -1 when it does not matter
    const QStringList midnight{"--clock", "00:00:00.000"};
    QTest::newRow("standing clock, standard output") << midnight << false << 26;
    QTest::newRow("standing clock, key file") << midnight << true << 26;
    const QStringList ticking{"--start", "zzzzz", "--clock", "12:00:00.000", "--tick", "1"};
    QTest::newRow("ticking clock") << ticking << false << -1;
    QTest::newRow("widely ticking clock")
        << QStringList{"--clock", "00:00:00.000", "--tick", "7919", "--start", "zzzzz"} << true << -1;
}

void CliTest::writingATableWithRepeatsWarns() {
    QFETCH(QStringList, arguments);
    QFETCH(bool, toFile);
    QFETCH(int, repeated);
    QTemporaryDir dir;
    const QString path = dir.filePath("key.VUL");
    const Run run = runTool(toFile ? arguments + QStringList{"--output", path} : arguments);
    QCOMPARE(run.exitCode, 0);
    const QList<QByteArray> groups = groupsOf(toFile ? readAll(path) : run.out);
    QCOMPARE(groups.size(), 5000);
    const int counted = repeatedGroupCount(groups);
    if (repeated >= 0) {
        QCOMPARE(counted, repeated);
    }
    QCOMPARE(run.err, counted == 0 ? QByteArray() : repeatWarning(counted));
}

void CliTest::realClockTableOnATerminalShowsProgressAndVaries() {
    QTemporaryDir dir;
    const QString path = dir.filePath("key.VUL");
    const Run run = runOnTerminal({"--output", path});
    QCOMPARE(run.exitCode, 0);
    const QByteArray shown = run.out;
    const QByteArray last = "\rvulo-table: erzeuge Tabelle, 100 %";
    QVERIFY2(shown.startsWith("\rvulo-table: erzeuge Tabelle, 0 %"), shown.left(80).constData());
    const qsizetype end = shown.lastIndexOf(last);
    QVERIFY2(end >= 0, shown.right(80).constData());
    const QByteArray blank = "\r" + QByteArray(last.size() - 1, ' ') + "\r";
    QCOMPARE(shown.mid(end + last.size(), blank.size()), blank);

    const QList<QByteArray> groups = groupsOf(readAll(path));
    QCOMPARE(groups.size(), 5000);
    const int repeated = repeatedGroupCount(groups);
    QByteArray warning = repeated == 0 ? QByteArray() : repeatWarning(repeated);
    warning.replace("\n", "\r\n"); // the terminal turns line feeds into CR LF
    QCOMPARE(shown.mid(end + last.size() + blank.size()), warning);
    // Every step has its own clock reading; with shared readings a table has a few hundred groups.
    const int distinct = distinctGroupCount(groups);
    QVERIFY2(distinct >= 4900, qPrintable(QString::number(distinct)));
}

void CliTest::realClockTableElsewhereShowsNoProgress() {
    const Run run = runTool({});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out.size(), 30611);
    const int repeated = repeatedGroupCount(groupsOf(run.out));
    QCOMPARE(run.err, repeated == 0 ? QByteArray() : repeatWarning(repeated));
}

void CliTest::refusedTargetIsReportedBeforeTheTableIsMade_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<QStringList>("more");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("existing file") << QStringLiteral("old.VUL") << QStringList{} << 2;
    QTest::newRow("missing folder") << QStringLiteral("missing/key.VUL") << QStringList{} << 1;
    QTest::newRow("folder to replace") << QStringLiteral(".") << QStringList{"--force"} << 2;
}

void CliTest::refusedTargetIsReportedBeforeTheTableIsMade() {
    QFETCH(QString, target);
    QFETCH(QStringList, more);
    QFETCH(int, exitCode);
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath("old.VUL"), "old key"));
    // Progress on the terminal would show that the table was being made before the refusal.
    const Run run = runOnTerminal(QStringList{"--output", dir.filePath(target)} + more);
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.out.startsWith("vulo-table: „" + dir.filePath(target).toLocal8Bit() + "“"),
             run.out.constData());
    QCOMPARE(run.out.count('\n'), 1);
    QCOMPARE(readAll(dir.filePath("old.VUL")), QByteArray("old key"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"old.VUL"});
}

void CliTest::checkCodeNamesTheTable_data() {
    QTest::addColumn<QByteArray>("suffix");
    QTest::addColumn<int>("offset"); // where `replacement` goes, -1 for nowhere
    QTest::addColumn<QByteArray>("replacement");
    QTest::addColumn<bool>("sameAsSaved");
    QTest::newRow("as saved") << QByteArray("\r\n") << -1 << QByteArray() << true;
    QTest::newRow("without the final CR LF") << QByteArray() << -1 << QByteArray() << true;
    // Row 1 of page 1 starts at byte 11, after the empty line and "Seite 1".
    QTest::newRow("one letter of one group") << QByteArray("\r\n") << 11 + 4 << QByteArray("z") << false;
    QTest::newRow("last group of the table")
        << QByteArray("\r\n") << 30611 - 7 << QByteArray("aaaaa") << false;
}

void CliTest::checkCodeNamesTheTable() {
    QFETCH(QByteArray, suffix);
    QFETCH(int, offset);
    QFETCH(QByteArray, replacement);
    QFETCH(bool, sameAsSaved);
    // Worked out once outside the program: the 25,000 letters of this table's rows without spaces or line
    // ends give through sha256sum af0f8074598fbf35...; its first eight bytes as one big-endian number,
    // written in ten base-26 digits a..z with the least significant first, spell "ruvfcavybg".
    const QByteArray known = "ruvfc avybg";
    const QByteArray table = runTool({"--start", "qwert", "--clock", "08:15:00.000", "--tick", "3"}).out;
    QByteArray bytes = table + suffix;
    if (offset >= 0) {
        QVERIFY2(bytes.mid(offset, replacement.size()) != replacement, "the change must change something");
        bytes.replace(offset, replacement.size(), replacement);
    }
    QTemporaryDir dir;
    const QString path = dir.filePath("key.VUL");
    QVERIFY(writeFile(path, bytes));
    const QByteArray code = checkCodeOf(path);
    static const QRegularExpression shape(QStringLiteral("^[a-z]{5} [a-z]{5}$"));
    QVERIFY2(shape.match(QString::fromLatin1(code)).hasMatch(), code.constData());
    QCOMPARE(code == known, sameAsSaved);
}

void CliTest::indexListsEveryPlaceSortedByGroup() {
    QTemporaryDir dir;
    const QString path = dir.filePath("key.VUL");
    QCOMPARE(
        runTool({"--start", "qwert", "--clock", "08:15:00.000", "--tick", "3", "--output", path}).exitCode,
        0);
    const Run run = runTool({"--index", path});
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.err.isEmpty(), run.err.constData());

    // The expected index, built here from the table's lines with a sort of its own.
    QList<PlacedInText> placed = placesOf(readAll(path));
    QCOMPARE(placed.size(), 5000);
    std::sort(placed.begin(), placed.end(), [](const PlacedInText& a, const PlacedInText& b) {
        return std::tie(a.group, a.page, a.row, a.column) < std::tie(b.group, b.page, b.row, b.column);
    });
    QHash<QByteArray, int> count;
    for (const PlacedInText& p : placed) {
        ++count[p.group];
    }
    QByteArrayList expected;
    for (qsizetype i = 0; i < placed.size(); i += 5) {
        QByteArrayList entries;
        for (qsizetype j = i; j < std::min<qsizetype>(i + 5, placed.size()); ++j) {
            const PlacedInText& p = placed[j];
            entries << QString::asprintf("%s%c%2d%3d%3d", p.group.constData(), count[p.group] > 1 ? '*' : ' ',
                                         p.page, p.row, p.column)
                           .toLatin1();
        }
        expected << entries.join(" ");
    }

    QVERIFY(run.out.endsWith("\r\n"));
    QCOMPARE(run.out.count('\n'), run.out.count("\r\n"));
    QByteArrayList lines = run.out.split('\n');
    lines.removeLast();
    for (QByteArray& line : lines) {
        line.chop(1); // the CR
        QVERIFY2(line.size() <= 74, line.constData());
        QVERIFY2(!line.endsWith(' '), line.constData());
    }
    QCOMPARE(lines.takeFirst(),
             "VULO-Index  Pruefcode " + checkCodeOf(path) + "  S Seite, Z Zeile, Sp Spalte, * mehrfach");
    QCOMPARE(lines.takeFirst(),
             QByteArray("Gruppe S  Z Sp Gruppe S  Z Sp Gruppe S  Z Sp Gruppe S  Z Sp Gruppe S  Z Sp"));
    QCOMPARE(lines.size(), 1000);
    QCOMPARE(lines, expected);
}

void CliTest::indexMarksEveryPlaceOfARepeatedGroup() {
    QTemporaryDir dir;
    const QString path = dir.filePath("hand.VUL");
    // Groups aaaaa, aaaab, ... in reading order; aaaaa also at 2/3/4, and qwert at three places instead of
    // aaaat (1/2/10), abaxd (4/10/5) and aahkh (10/50/10).
    QVERIFY(writeFile(
        path, handMadeKeyFile(
                  {{10, 50, 10, "qwert"}, {2, 3, 4, "aaaaa"}, {4, 10, 5, "qwert"}, {1, 2, 10, "qwert"}})));
    const Run run = runTool({"--index", path});
    QCOMPARE(run.exitCode, 0);
    const QList<QByteArray> lines = crLfLines(run.out);
    QCOMPARE(lines.size(), 2 + 1000 + 1); // and the empty rest after the last CR LF
    QCOMPARE(lines[2],
             QByteArray("aaaaa* 1  1  1 aaaaa* 2  3  4 aaaab  1  1  2 aaaac  1  1  3 aaaad  1  1  4"));
    QCOMPARE(lines[3],
             QByteArray("aaaae  1  1  5 aaaaf  1  1  6 aaaag  1  1  7 aaaah  1  1  8 aaaai  1  1  9"));
    QCOMPARE(lines[4],
             QByteArray("aaaaj  1  1 10 aaaak  1  2  1 aaaal  1  2  2 aaaam  1  2  3 aaaan  1  2  4"));
    QCOMPARE(lines[1001],
             QByteArray("aahkf 10 50  8 aahkg 10 50  9 qwert* 1  2 10 qwert* 4 10  5 qwert*10 50 10"));
    QCOMPARE(run.out.count('*'), 2 + 3 + 1); // and the one in the heading
}

void CliTest::indexGoesToAFileAsSafelyAsATable() {
    QTemporaryDir dir;
    const QString key = dir.filePath("key.VUL");
    const QString index = dir.filePath("index.txt");
    QCOMPARE(runTool({"--clock", "23:59:59.999", "--tick", "17", "--output", key}).exitCode, 0);
    const QByteArray shown = runTool({"--index", key}).out;
    QCOMPARE(runTool({"--index", key, "--output", index}).exitCode, 0);
    QCOMPARE(readAll(index), shown);

    QVERIFY(writeFile(index, "old index"));
    const Run refused = runTool({"--index", key, "--output", index});
    QCOMPARE(refused.exitCode, 2);
    QVERIFY(refused.err.contains("--force"));
    QCOMPARE(readAll(index), QByteArray("old index"));
    QCOMPARE(runTool({"--index", key, "--output", index, "--force"}).exitCode, 0);
    QCOMPARE(readAll(index), shown);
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
    QTest::newRow("table onto /dev/full")
        << int(Nothing) << QStringList{"--clock", "00:00:00.000"} << false << true << 1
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
    PlacedTarget placed;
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
    QStringList arguments{"--clock", "00:00:00.000", "--tick", "1", "--output", path};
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
    const QStringList arguments{"--clock", "00:00:00.000", "--output", path};
    const Run run = runTool(replace ? arguments + QStringList{"--force"} : arguments);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(cause) && run.err.count('\n') == 1, run.err.constData());
    QCOMPARE(entriesOf(mountPoint), before);
    if (replace) {
        QCOMPARE(readAll(path), readAll(old));
    }
}

QTEST_GUILESS_MAIN(CliTest)
#include "cli_test.moc"
