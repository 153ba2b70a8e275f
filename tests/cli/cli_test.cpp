// vulo-table as a process: what only a process shows. Its exit status, a real terminal, a full device
// and a closed pipe as standard output, and runs killed at any moment.
#include "tests/support/hostile_targets.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <pty.h>
#include <string>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using vulo::test::contentOf;

struct Run {
    int exitCode = -1; // -1 when a signal ended it
    QByteArray out;
    QByteArray err;
};

Run runTool(const QStringList& arguments, const QString& standardOutput = {},
            const QString& program = QStringLiteral(VULO_TABLE_PATH)) {
    QProcess process;
    if (!standardOutput.isEmpty()) {
        process.setStandardOutputFile(standardOutput);
    }
    process.start(program, arguments);
    process.closeWriteChannel();
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return {-2, {}, "vulo-table did not finish"};
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput(), process.readAllStandardError()};
}

std::vector<char*> argvOf(std::vector<std::string>& words) {
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    return argv;
}

// The program with a terminal as its standard input, output and error, as a user at a shell runs it.
Run runOnTerminal(const QStringList& arguments) {
    std::vector<std::string> words{VULO_TABLE_PATH};
    for (const QString& argument : arguments) {
        words.push_back(argument.toStdString());
    }
    std::vector<char*> argv = argvOf(words);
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

// The program writing into a pipe whose reader takes `bytesRead` bytes and closes its end, as
// `vulo-table ... | head -c 10` does. Standard error is captured.
Run runIntoAReaderThatStops(const QStringList& arguments, int bytesRead) {
    std::vector<std::string> words{VULO_TABLE_PATH};
    for (const QString& argument : arguments) {
        words.push_back(argument.toStdString());
    }
    std::vector<char*> argv = argvOf(words);
    int output[2];
    int error[2];
    if (::pipe2(output, O_CLOEXEC) != 0 || ::pipe2(error, O_CLOEXEC) != 0) {
        qFatal("no pipe");
    }
    // The smallest pipe, so that the output cannot fit into it before the reader stops.
    ::fcntl(output[1], F_SETPIPE_SZ, 4096);
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(output[1], STDOUT_FILENO);
        ::dup2(error[1], STDERR_FILENO);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(output[1]);
    ::close(error[1]);
    QByteArray taken(bytesRead, '\0');
    for (int got = 0; got < bytesRead;) {
        const ssize_t n = ::read(output[0], taken.data() + got, std::size_t(bytesRead - got));
        if (n <= 0) {
            break;
        }
        got += int(n);
    }
    ::close(output[0]);
    QByteArray said;
    char buffer[4096];
    for (ssize_t n; (n = ::read(error[0], buffer, sizeof buffer)) != 0;) {
        if (n > 0) {
            said.append(buffer, n);
        } else if (errno != EINTR) {
            break;
        }
    }
    ::close(error[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, taken, said};
}

QStringList entriesOf(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

} // namespace

class CliTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void exitStatusOfTheProgram_data();
    void exitStatusOfTheProgram();
    void fullDeviceAsStandardOutput_data();
    void fullDeviceAsStandardOutput();
    void readerThatStopsEarlyGetsOneLineAndStatus1();
    void realClockTableOnATerminalShowsProgressAndVaries();
    void killedRunsLeaveTheTargetOrNothing_data();
    void killedRunsLeaveTheTargetOrNothing();
    void limitsAndSelfOverwriteGiveOneLine_data();
    void limitsAndSelfOverwriteGiveOneLine();
    void swappedAtTheReplacingStepStays_data();
    void swappedAtTheReplacingStepStays();
    void everyMemoryLimitEndsInTheWorkOrTheGermanLine_data();
    void everyMemoryLimitEndsInTheWorkOrTheGermanLine();
    void endedWhileTheHelperStandsStill_data();
    void endedWhileTheHelperStandsStill();
    void aFolderLockOfAnyoneElseHoldsNoSave_data();
    void aFolderLockOfAnyoneElseHoldsNoSave();
};

// One row for each status the rule knows, and the one end-to-end row for a name that is no regular file.
void CliTest::exitStatusOfTheProgram_data() {
    QTest::addColumn<QStringList>("arguments"); // {} stands for a folder holding key.VUL and fifo
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<int>("outputBytes");
    QTest::newRow("table") << QStringList{"--clock", "00:00:00.000", "--tick", "1"} << 0 << 30611;
    QTest::newRow("check") << QStringList{"--verify", "{}/key.VUL"} << 0 << -1;
    QTest::newRow("bad group") << QStringList{"--start", "abc"} << 2 << 0;
    QTest::newRow("existing file") << QStringList{"--output", "{}/key.VUL"} << 2 << 0;
    QTest::newRow("output onto a FIFO") << QStringList{"--output", "{}/fifo", "--force"} << 2 << 0;
    QTest::newRow("malformed key file") << QStringList{"--verify", "{}/key.VUL.bad"} << 1 << 0;
    QTest::newRow("spelled check") << QStringList{"--verify", "{}/key.VUL", "--spell"} << 0 << -1;
    // "Seite 1, Zeile 1, Spalte 1: aabab" and a line end.
    QTest::newRow("place") << QStringList{"--place", "1,1,1", "{}/key.VUL"} << 0 << 34;
    QTest::newRow("place outside the table") << QStringList{"--place", "1,51,1", "{}/key.VUL"} << 2 << 0;
    QTest::newRow("place in a malformed key file")
        << QStringList{"--place", "1,1,1", "{}/key.VUL.bad"} << 1 << 0;
    // Standard input is empty: no groups, all clear.
    QTest::newRow("decode nothing") << QStringList{"--decode", "{}/key.VUL"} << 0 << 0;
    // In the midnight table every group stands many times: one warning, and status 1 after the answer.
    QTest::newRow("encode a group that stands elsewhere too")
        << QStringList{"--encode", "{}/key.VUL", "1,1,1"} << 1 << -1;
    // "1. „1,51,1“: unbekannt" and a line end.
    QTest::newRow("encode a place outside the table")
        << QStringList{"--encode", "{}/key.VUL", "1,51,1"} << 1 << 27;
    QTest::newRow("encode in a malformed key file")
        << QStringList{"--encode", "{}/key.VUL.bad", "1,1,1"} << 1 << 0;
    QTest::newRow("decode with the key file on standard input") << QStringList{"--decode", "-"} << 2 << 0;
}

void CliTest::exitStatusOfTheProgram() {
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(int, outputBytes);
    QTemporaryDir dir;
    QVERIFY(runTool({"--clock", "00:00:00.000", "--output", dir.filePath("key.VUL")}).exitCode == 0);
    vulo::test::writeFile(dir.filePath("key.VUL.bad").toStdString(), "Seite 1\r\n");
    QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath("fifo")).constData(), 0666), 0);
    const QStringList before = entriesOf(dir.path());
    const QByteArray key = QByteArray::fromStdString(contentOf(dir.filePath("key.VUL").toStdString()));
    for (QString& argument : arguments) {
        argument.replace("{}", dir.path());
    }
    const Run run = runTool(arguments);
    QVERIFY2(run.exitCode == exitCode, run.err.constData());
    if (outputBytes >= 0) {
        QCOMPARE(run.out.size(), outputBytes);
    }
    QVERIFY2(exitCode == 0 || (run.err.startsWith("vulo-table: ") && run.err.count('\n') == 1),
             run.err.constData());
    QCOMPARE(entriesOf(dir.path()), before);
    QCOMPARE(QByteArray::fromStdString(contentOf(dir.filePath("key.VUL").toStdString())), key);
    QVERIFY(S_ISFIFO(vulo::test::modeOf(dir.filePath("fifo").toStdString())));
}

void CliTest::fullDeviceAsStandardOutput_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("cause");
    QTest::newRow("table") << QStringList{"--clock", "00:00:00.000"}
                           << QByteArray("der Datenträger ist voll");
    QTest::newRow("help") << QStringList{"--help"} << QByteArray("der Datenträger ist voll");
}

void CliTest::fullDeviceAsStandardOutput() {
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, cause);
    const Run run = runTool(arguments, "/dev/full");
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.startsWith("vulo-table: Standardausgabe") && run.err.count('\n') == 1,
             run.err.constData());
    QVERIFY2(run.err.contains(cause), run.err.constData());
}

void CliTest::readerThatStopsEarlyGetsOneLineAndStatus1() {
    QTemporaryDir dir;
    const QString key = dir.filePath("key.VUL");
    QCOMPARE(runTool({"--clock", "00:00:00.000", "--output", key}).exitCode, 0);
    const Run run = runIntoAReaderThatStops({"--index", key}, 10);
    QCOMPARE(run.out, QByteArray("VULO-Index"));
    QVERIFY2(run.exitCode == 1, "ended by SIGPIPE instead of saying why");
    QVERIFY2(run.err.startsWith("vulo-table: Standardausgabe") && run.err.count('\n') == 1,
             run.err.constData());
    QVERIFY2(run.err.contains("der Empfänger liest nicht mehr"), run.err.constData());
}

void CliTest::realClockTableOnATerminalShowsProgressAndVaries() {
    QTemporaryDir dir;
    const QString path = dir.filePath("key.VUL");
    const Run run = runOnTerminal({"--source", "clock", "--output", path});
    QCOMPARE(run.exitCode, 0);
    const QByteArray shown = run.out;
    const QByteArray last = "\rvulo-table: erzeuge Tabelle, 100 %";
    QVERIFY2(shown.startsWith("\rvulo-table: erzeuge Tabelle, 0 %"), shown.left(80).constData());
    const qsizetype end = shown.lastIndexOf(last);
    QVERIFY2(end >= 0, shown.right(80).constData());
    const QByteArray blank = "\r" + QByteArray(last.size() - 1, ' ') + "\r";
    QCOMPARE(shown.mid(end + last.size(), blank.size()), blank);
    // After the blanked line at most the warning about repeated groups; the terminal turns LF into CR LF.
    const QByteArray rest = shown.mid(end + last.size() + blank.size());
    QVERIFY2(rest.isEmpty() ||
                 (rest.startsWith("vulo-table: Warnung: ") && rest.endsWith("\r\n") && rest.count('\n') == 1),
             rest.constData());

    // Every step has its own clock reading; with shared readings a table has a few hundred groups.
    const Run check = runTool({"--verify", path});
    QCOMPARE(check.exitCode, 0);
    const int distinct = check.out.mid(check.out.indexOf(", ") + 2).split(' ').first().toInt();
    QVERIFY2(distinct >= 4900, check.out.left(40).constData());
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
    const std::string old("the old key\r\n");
    QStringList arguments{"--clock", "00:00:00.000", "--tick", "1", "--output", path};
    if (replace) {
        arguments << "--force";
    }
    // How long a run takes here, so that the kills fall anywhere in it; most of them late, where the file
    // is written and named.
    qint64 runMicroseconds = 0;
    const QStringList timed = replace ? arguments : arguments + QStringList{"--force"};
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(runTool(timed).exitCode, 0);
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
            vulo::test::writeFile(path.toStdString(), old);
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
        // Orphans of the run come to this process (a subreaper), which waits for each of them to end; the
        // replace helper among them runs in a session of its own, outside the group.
        while (::waitpid(-1, nullptr, 0) > 0 || errno == EINTR) {
        }

        const QStringList left = entriesOf(dir.path());
        QVERIFY2(left.isEmpty() || left == QStringList{"key.VUL"}, qPrintable(left.join(", ")));
        if (!left.isEmpty()) {
            const std::string content = contentOf(path.toStdString());
            const bool whole = content.size() == 30613 && content.ends_with("\r\n\r\n");
            QVERIFY2(content == old || whole, qPrintable(QString::number(content.size())));
        }
        QVERIFY2(replace || left.isEmpty() || process.exitStatus() == QProcess::CrashExit ||
                     process.exitCode() == 0,
                 "a run that ended normally wrote its file");
    }
    qInfo("%d of %d runs were killed before they ended", killed, Runs);
    QVERIFY2(killed > 0, "no run was killed; the kills came too late to test anything");
}

void CliTest::limitsAndSelfOverwriteGiveOneLine_data() {
    QTest::addColumn<QStringList>("command"); // {} stands for a folder holding key.VUL
    QTest::addColumn<QString>("output");      // where standard output goes, appended to: a file or key.VUL
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    QTest::newRow("file size limit")
        << QStringList{"prlimit", "--fsize=10000", "{vulo-table}", "--clock", "00:00:00.000"} << "out" << 1
        << "vulo-table: Standardausgabe: Schreiben fehlgeschlagen: die Datei wird zu groß\n";
    QTest::newRow("memory limit") << QStringList{"prlimit", "--as=6500000", "{vulo-table}", "--clock",
                                                 "00:00:00.000"}
                                  << "out" << 1
                                  << "vulo-table: nicht genug Arbeitsspeicher; nichts geschrieben\n";
    QTest::newRow("check of a key file onto itself through standard output")
        << QStringList{"{vulo-table}", "--verify", "{}/key.VUL"} << "key.VUL" << 2
        << "vulo-table: Standardausgabe ist dieselbe Datei wie „{}/key.VUL“, die geprüft wird; der Bericht "
           "braucht eine eigene Datei\n";
    QTest::newRow("index onto its key file through standard output")
        << QStringList{"{vulo-table}", "--index", "{}/key.VUL"} << "key.VUL" << 2
        << "vulo-table: Standardausgabe ist dieselbe Datei wie „{}/key.VUL“, aus der der Index gelesen wird; "
           "der Index braucht eine eigene Datei\n";
}

// Limits of the process and a standard output opened onto the key file end in one German line and the
// rule's status, never in a signal, an English text or a key file overwritten.
void CliTest::limitsAndSelfOverwriteGiveOneLine() {
    QFETCH(QStringList, command);
    QFETCH(QString, output);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    QTemporaryDir dir;
    QCOMPARE(runTool({"--clock", "00:00:00.000", "--output", dir.filePath("key.VUL")}).exitCode, 0);
    const std::string key = contentOf(dir.filePath("key.VUL").toStdString());
    for (QString& word : command) {
        word.replace("{vulo-table}", QStringLiteral(VULO_TABLE_PATH)).replace("{}", dir.path());
    }
    QProcess process;
    process.setStandardOutputFile(dir.filePath(output), QIODevice::Append);
    process.start(command.takeFirst(), command);
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(QString::fromUtf8(process.readAllStandardError()), QString(message).replace("{}", dir.path()));
    QCOMPARE(process.exitCode(), exitCode);
    QCOMPARE(contentOf(dir.filePath("key.VUL").toStdString()), key);
}

void CliTest::swappedAtTheReplacingStepStays_data() {
    QTest::addColumn<QString>("command"); // {} stands for the folder; a holds key.VUL, b holds out.VUL
    QTest::addColumn<QString>("swap");    // shell words run just before the real helper
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("a symbolic link for the table's target")
        << "--clock 00:00:00.000 --output {}/b/out.VUL --force"
        << "mv {}/b/out.VUL {}/aside && ln -s ../aside {}/b/out.VUL"
        << "vulo-table: „{}/b/out.VUL“ wurde inzwischen ersetzt und ist eine symbolische Verknüpfung; "
           "Schlüsseldateien werden nicht durch Verknüpfungen hindurch geschrieben, sie bleibt unverändert\n"
        << 2;
    // The helper works in the folder the program holds, wherever it has gone: the old index there is
    // replaced, never the key file the link now leads to, and the line says the index is not at its name.
    QTest::newRow("the index's folder swapped for a link to the key file's")
        << "--index {}/a/key.VUL --output {}/b/key.VUL --force"
        << "mv {}/b {}/b.aside && ln -s a {}/b"
        << "vulo-table: „{}/b/key.VUL“ wurde in ihren Ordner geschrieben, doch der wurde währenddessen "
           "verschoben oder gegen einen anderen getauscht; unter diesem Namen steht sie nicht\n"
        << 1;
}

// vulo-table checks its target before the work; just before the step that replaces it, something else
// takes the name. A copy of the program stands in an installation of its own whose helper does the swap
// first and then runs the real one: certain, not luck.
void CliTest::swappedAtTheReplacingStepStays() {
    QFETCH(QString, command);
    QFETCH(QString, swap);
    QFETCH(QString, message);
    QFETCH(int, exitCode);
    QTemporaryDir installed;
    QTemporaryDir work;
    const QString folder = work.path();
    QVERIFY(QDir().mkpath(installed.filePath("bin")) && QDir().mkpath(installed.filePath("libexec/vulo")));
    const QString program = installed.filePath("bin/vulo-table");
    QVERIFY(QFile::copy(QStringLiteral(VULO_TABLE_PATH), program));
    const QString realHelper = QFileInfo(QStringLiteral(VULO_TABLE_PATH)).absolutePath() +
                               QStringLiteral("/../libexec/vulo/vulo-key-replace");
    vulo::test::writeFile(
        installed.filePath("libexec/vulo/vulo-key-replace").toStdString(),
        ("#!/bin/sh\n" + QString(swap).replace("{}", folder) + "\nexec '" + realHelper + "' \"$@\"\n")
            .toStdString(),
        0755);
    QVERIFY(QDir().mkpath(work.filePath("a")) && QDir().mkpath(work.filePath("b")));
    QCOMPARE(runTool({"--clock", "00:00:00.000", "--output", work.filePath("a/key.VUL")}).exitCode, 0);
    const QByteArray key = QByteArray::fromStdString(contentOf(work.filePath("a/key.VUL").toStdString()));
    vulo::test::writeFile(work.filePath("b/out.VUL").toStdString(), "the old file\n");
    vulo::test::writeFile(work.filePath("b/key.VUL").toStdString(), "an old index\n");

    const Run run = runTool(QString(command).replace("{}", folder).split(' '), {}, program);
    QCOMPARE(QString::fromUtf8(run.err), QString(message).replace("{}", folder));
    QCOMPARE(run.exitCode, exitCode);
    QCOMPARE(QByteArray::fromStdString(contentOf(work.filePath("a/key.VUL").toStdString())), key);
    QCOMPARE(QDir(work.filePath("a")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"key.VUL"});
}

void CliTest::endedWhileTheHelperStandsStill_data() {
    QTest::addColumn<int>("signal");
    QTest::addColumn<QString>("step"); // where the helper stands still when the program is ended
    for (const auto& [name, signal] : {std::pair{"SIGTERM", SIGTERM}, std::pair{"SIGINT", SIGINT}}) {
        for (const char* step : {"link", "exchange", "look", "remove"}) {
            QTest::addRow("%s before %s", name, step) << signal << QString::fromLatin1(step);
        }
    }
}

// vulo-table is ended while its replace helper stands still before a step, as on a stalled disk. The helper
// is out of reach of the signal: once the disk goes on, it finishes its step, and the whole new table
// stands at the name, with no hidden copy anywhere.
void CliTest::endedWhileTheHelperStandsStill() {
    QFETCH(int, signal);
    QFETCH(QString, step);
    QTemporaryDir installed;
    QTemporaryDir work;
    QVERIFY(QDir().mkpath(installed.filePath("bin")) && QDir().mkpath(installed.filePath("libexec/vulo")));
    const QString program = installed.filePath("bin/vulo-table");
    QVERIFY(QFile::copy(QStringLiteral(VULO_TABLE_PATH), program));
    const QString control = installed.filePath("control");
    QVERIFY(QDir().mkpath(control));
    vulo::test::writeFile(installed.filePath("libexec/vulo/vulo-key-replace").toStdString(),
                          ("#!/bin/sh\n'" PAUSED_REPLACE_HELPER "' " + step + " '" + control +
                           "' \"$@\"\nstatus=$?\ntouch '" + control + "/done'\nexit $status\n")
                              .toStdString(),
                          0755);
    const QString target = work.filePath("key.VUL");
    vulo::test::writeFile(target.toStdString(), "the old key\r\n", 0600);

    QProcess process;
    process.start(program, {"--clock", "00:00:00.000", "--output", target, "--force"});
    QVERIFY(process.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(control + "/reached"), 30000);
    ::kill(static_cast<pid_t>(process.processId()), signal);
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitStatus(), QProcess::CrashExit);
    vulo::test::writeFile((control + "/go").toStdString(), "");
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(control + "/done"), 30000);

    const std::string table = contentOf(target.toStdString());
    QCOMPARE(table.size(), std::size_t(30613));
    QCOMPARE(QDir(work.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"key.VUL"});
}

void CliTest::everyMemoryLimitEndsInTheWorkOrTheGermanLine_data() {
    QTest::addColumn<QStringList>("arguments"); // {} stands for a folder holding key.VUL
    QTest::newRow("table") << QStringList{"--clock", "00:00:00.000"};
    QTest::newRow("key file") << QStringList{"--clock", "00:00:00.000", "--output", "{}/new.VUL"};
    QTest::newRow("key file replacing one")
        << QStringList{"--clock", "00:00:00.000", "--tick", "1", "--output", "{}/key.VUL", "--force"};
    QTest::newRow("check") << QStringList{"--verify", "{}/key.VUL"};
    QTest::newRow("index") << QStringList{"--index", "{}/key.VUL", "--output", "{}/index.txt"};
}

// Address space from too little to start the program to enough for the work, in small steps: between, a
// failed allocation once ended the program through std::terminate, in English and with SIGABRT, because
// not even the exception reporting it could be made. Below the program's start the system's loader speaks.
void CliTest::everyMemoryLimitEndsInTheWorkOrTheGermanLine() {
    QFETCH(QStringList, arguments);
    QTemporaryDir dir;
    QCOMPARE(runTool({"--clock", "00:00:00.000", "--output", dir.filePath("key.VUL")}).exitCode, 0);
    for (QString& argument : arguments) {
        argument.replace("{}", dir.path());
    }
    int shortOfMemory = 0;
    int done = 0;
    for (int limit = 5'000'000; limit <= 9'000'000; limit += 25'000) {
        QFile::remove(dir.filePath("new.VUL"));
        QFile::remove(dir.filePath("index.txt"));
        const std::string key = contentOf(dir.filePath("key.VUL").toStdString());
        const Run run =
            runTool(QStringList{QStringLiteral("--as=%1").arg(limit), VULO_TABLE_PATH} + arguments, {},
                    QStringLiteral("prlimit"));
        const QByteArray said = run.err.left(200);
        const bool loader = run.exitCode == 127 && (said.contains("error while loading shared libraries") ||
                                                    said.contains("cannot allocate TLS"));
        const bool german =
            run.exitCode == 1 && run.err == "vulo-table: nicht genug Arbeitsspeicher; nichts geschrieben\n";
        QVERIFY2(loader || german || run.exitCode == 0, qPrintable(QStringLiteral("%1 bytes: status %2: %3")
                                                                       .arg(limit)
                                                                       .arg(run.exitCode)
                                                                       .arg(QString::fromUtf8(said))));
        QVERIFY2(!german || entriesOf(dir.path()) == QStringList{"key.VUL"},
                 qPrintable(QStringLiteral("%1 bytes: %2").arg(limit).arg(entriesOf(dir.path()).join(", "))));
        QVERIFY2(!german || contentOf(dir.filePath("key.VUL").toStdString()) == key,
                 qPrintable(QStringLiteral("%1 bytes: the key file changed").arg(limit)));
        shortOfMemory += german ? 1 : 0;
        done += run.exitCode == 0 ? 1 : 0;
    }
    QVERIFY2(shortOfMemory > 0, "no limit left the program short of memory");
    QVERIFY2(done > 0, "no limit was enough for the work");
}

void CliTest::aFolderLockOfAnyoneElseHoldsNoSave_data() {
    // The command that takes flock on the folder {}, as `flock -x FOLDER sleep 60` would, and keeps it in one
    // process, so that ending that process ends the lock and leaves nothing behind.
    QTest::addColumn<QStringList>("holder");
    QTest::addColumn<bool>("otherUser");
    const QStringList holding{"sh", "-c", "exec 9<'{}' && flock -x 9 && exec sleep 60"};
    QTest::newRow("flock on the folder by another process") << holding << false;
    QTest::newRow("flock on the folder by another user")
        << QStringList{"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"} + holding << true;
}

// Anyone who may read a folder may take flock on it, as `flock -x FOLDER sleep 60` does: vulo-table's saves
// into it go on at once all the same, instead of waiting 30 seconds for a save that does not exist.
void CliTest::aFolderLockOfAnyoneElseHoldsNoSave() {
    QFETCH(QStringList, holder);
    QFETCH(bool, otherUser);
    if (QStandardPaths::findExecutable(holder.first()).isEmpty() ||
        QStandardPaths::findExecutable("flock").isEmpty()) {
        QSKIP(qPrintable(holder.first() + " is not installed here"));
    }
    if (otherUser && ::geteuid() != 0) {
        QSKIP("running a process as the user nobody needs root");
    }
    QTemporaryDir root;
    QVERIFY(QFile::setPermissions(root.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                   QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                   QFileDevice::ExeOther | QFileDevice::ReadGroup |
                                                   QFileDevice::ExeGroup));
    const QString folder = root.filePath("keys");
    QVERIFY(QDir().mkpath(folder));
    const QString target = folder + "/key.VUL";
    QCOMPARE(runTool({"--clock", "00:00:00.000", "--output", target}).exitCode, 0);
    QProcess holding;
    holding.start(holder.takeFirst(), holder.replaceInStrings("{}", folder));
    QVERIFY(holding.waitForStarted());
    // Held once `flock -n` can no longer take it.
    QElapsedTimer waited;
    waited.start();
    while (QProcess::execute("flock", {"-n", folder, "true"}) == 0) {
        QVERIFY2(waited.elapsed() < 10000, "the other process never took its lock");
        QTest::qWait(10);
    }

    QElapsedTimer took;
    took.start();
    const Run run = runTool({"--start", "hallo", "--clock", "00:00:00.000", "--output", target, "--force"});
    const qint64 elapsed = took.elapsed();
    holding.kill();
    holding.waitForFinished();

    QVERIFY2(run.exitCode == 0, run.err.constData());
    QVERIFY2(elapsed < 1000, qPrintable(QStringLiteral("the save took %1 ms").arg(elapsed)));
    QCOMPARE(entriesOf(folder), QStringList{"key.VUL"});
}

QTEST_GUILESS_MAIN(CliTest)
#include "cli_test.moc"
