// vulo-table run as a user runs it: output bytes, key files, the layout check and every bad input.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Run {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

Run runTool(const QStringList& arguments, const QString& workingDirectory = {}) {
    QProcess process;
    process.setWorkingDirectory(workingDirectory);
    process.start(QStringLiteral(VULO_TABLE_PATH), arguments);
    process.closeWriteChannel();
    if (!process.waitForFinished(60000)) {
        qFatal("vulo-table did not finish");
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput(), process.readAllStandardError()};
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

    QCOMPARE(runTool(generate + QStringList{"--force"}).exitCode, 0);
    QCOMPARE(readAll(path), table + "\r\n");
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

QTEST_GUILESS_MAIN(CliTest)
#include "cli_test.moc"
