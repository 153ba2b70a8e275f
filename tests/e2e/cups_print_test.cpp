// Printing through a real CUPS scheduler: a private cupsd, a raw queue on the socket backend, and a
// listener on loopback that takes the job the way a network printer would.
#include "generator/clock_source.h"
#include "tests/support/loopback.h"
#include "tests/support/pdf_lines.h"
#include "tests/support/private_cupsd.h"
#include "tests/ui/fake_dialogs.h"
#include "tests/ui/fake_timing.h"
#include "ui/pane/output_pane.h"
#include "ui/printing/table_printing.h"
#include "ui/window/unit1.h"

#include <QAction>
#include <QElapsedTimer>
#include <QProcess>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <cups/cups.h>
#include <netinet/in.h>
#include <optional>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace vulo::ui;

namespace {

const QString Queue = QStringLiteral("vulotest");

// Collects every byte of each connection; a job is complete when the backend closes its connection.
class JobListener : public QObject {
public:
    JobListener() {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, this,
                                 [this, socket] { m_data += socket->readAll(); });
                QObject::connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                    m_data += socket->readAll();
                    ++m_jobs;
                    socket->deleteLater();
                });
            }
        });
    }
    quint16 port() const { return m_server.serverPort(); }
    int jobs() const { return m_jobs; }
    QByteArray takeData() { return std::exchange(m_data, {}); }

private:
    QTcpServer m_server;
    QByteArray m_data;
    int m_jobs = 0;
};

// A print server that accepts connections on loopback and never says a word.
class SilentServer {
public:
    SilentServer() {
        m_listener = vulo::test::listenOnLoopback(16, m_port);
        if (m_listener < 0) {
            return;
        }
        m_acceptor = std::thread([this] {
            for (;;) {
                const int connection = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
                if (connection < 0) {
                    return; // the listener was shut down
                }
                m_connections.push_back(connection);
                ++m_accepted;
            }
        });
    }
    ~SilentServer() {
        ::shutdown(m_listener, SHUT_RDWR);
        if (m_acceptor.joinable()) {
            m_acceptor.join();
        }
        ::close(m_listener);
        for (const int connection : m_connections) {
            ::close(connection);
        }
    }
    quint16 port() const { return m_port; }
    int accepted() const { return m_accepted; }

private:
    int m_listener = -1;
    quint16 m_port = 0;
    std::thread m_acceptor;
    std::vector<int> m_connections; // held open, unanswered
    std::atomic<int> m_accepted = 0;
};

int run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(30000);
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

QStringList nonEmptyLines(const QStringList& lines) {
    QStringList kept;
    for (const QString& line : lines) {
        if (!line.trimmed().isEmpty()) {
            kept << line.trimmed();
        }
    }
    return kept;
}

} // namespace

class CupsPrintTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void windowPrintsTheTableAsOneJob();
    void windowPrintsTheIndexWholeAsOneJob();
    void refusedJobShowsTheErrorBox();
    void withoutAnyQueueTheErrorBoxShowsAndNothingPrints();
    void silentPrintServerHoldsTheWindowOnlyBriefly();

private:
    QTemporaryDir m_cupsFolder;
    std::optional<vulo::test::PrivateCupsd> m_cupsd;
    JobListener m_listener;
    WaitMovedClock m_noon{vulo::millisecondsSinceMidnight(12, 0, 0, 0)};
};

void CupsPrintTest::initTestCase() {
    if (!vulo::test::PrivateCupsd::installed()) {
        QSKIP("cupsd is not installed");
    }
    QVERIFY(m_listener.port() != 0);
    // Only our scheduler answers this process, before Qt first asks for printers.
    m_cupsd.emplace(START_TEST_CUPSD, QFile::encodeName(m_cupsFolder.path()).toStdString());
    QVERIFY2(m_cupsd->running(), m_cupsd->whyNot().c_str());
    const QString device = QStringLiteral("socket://127.0.0.1:%1").arg(m_listener.port());
    QCOMPARE(run("lpadmin", {"-p", Queue, "-E", "-v", device, "-m", "raw"}), 0);
    QCOMPARE(run("lpadmin", {"-d", Queue}), 0);
}

void CupsPrintTest::cleanupTestCase() {
    m_cupsd.reset();
    m_cupsFolder.remove();
}

void CupsPrintTest::windowPrintsTheTableAsOneJob() {
    DialogScript script;
    script.printerAccepted = true;
    script.printerQueue = Queue;
    TForm1 form(std::make_unique<FakeDialogs>(script), m_noon.timing());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.Bt_CheckClick();
    form.Bt_computeClick();
    QVERIFY(waitForGenerateEnd(form));
    const QStringList expected = nonEmptyLines(paneDisplayLines(*form.RE_Ausgabe));
    QCOMPARE(expected.size(), 510);

    QTest::mouseClick(form.BT_Print, Qt::LeftButton);
    QVERIFY2(script.shown.isEmpty(), qPrintable(script.shown.join(" | ")));
    QTRY_COMPARE_WITH_TIMEOUT(m_listener.jobs(), 1, 60000);
    const QByteArray job = m_listener.takeData();
    QVERIFY2(job.startsWith("%PDF"), job.left(40).constData());
    QCOMPARE(pdfLines(job), expected);
}

// The decode index of a received key file, as the real vulo-table --index writes it, printed from the
// pane's menu on the table's printer path: one job, every line of it, none cut or wrapped.
void CupsPrintTest::windowPrintsTheIndexWholeAsOneJob() {
    QTemporaryDir dir;
    const QString key = dir.filePath(QStringLiteral("k.VUL"));
    QCOMPARE(run(QStringLiteral(VULO_TABLE), {"--clock", "12:00:00.000", "--tick", "1", "--output", key}), 0);
    QProcess indexing;
    indexing.start(QStringLiteral(VULO_TABLE), {QStringLiteral("--index"), key});
    QVERIFY(indexing.waitForFinished(60000));
    const QStringList indexLines = QString::fromLatin1(indexing.readAllStandardOutput())
                                       .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(indexLines.size(), 1002);

    DialogScript script;
    script.printerAccepted = true;
    script.printerQueue = Queue;
    TForm1 form(std::make_unique<FakeDialogs>(script), m_noon.timing());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.openKeyFile(key);
    script.shown.clear();
    QVERIFY(form.printIndexAction->isEnabled());
    form.printIndexAction->trigger();
    QVERIFY2(script.shown.isEmpty(), qPrintable(script.shown.join(" | ")));
    QTRY_COMPARE_WITH_TIMEOUT(m_listener.jobs(), 2, 60000);
    const QByteArray job = m_listener.takeData();
    QVERIFY2(job.startsWith("%PDF"), job.left(40).constData());
    // pdftotext keeps the words of a line and its line breaks, not every run of spaces; a line cut or wrapped
    // on the sheet would read as a line short or as two.
    const auto words = [](const QStringList& lines) {
        QStringList simplified;
        for (const QString& line : lines) {
            simplified << line.simplified();
        }
        return simplified;
    };
    QCOMPARE(words(pdfLines(job)), words(indexLines));
}

void CupsPrintTest::refusedJobShowsTheErrorBox() {
    const QString refusing = QStringLiteral("vulorefusing");
    const QString device = QStringLiteral("socket://127.0.0.1:%1").arg(m_listener.port());
    QCOMPARE(run("lpadmin", {"-p", refusing, "-E", "-v", device, "-m", "raw"}), 0);
    QCOMPARE(run("cupsreject", {refusing}), 0);
    auto removeQueue = qScopeGuard([&] { run("lpadmin", {"-x", refusing}); });

    DialogScript script;
    script.printerAccepted = true;
    script.printerQueue = refusing;
    TForm1 form(std::make_unique<FakeDialogs>(script), m_noon.timing());
    form.show();
    QTest::mouseClick(form.BT_Print, Qt::LeftButton);
    QCOMPARE(script.shown, QStringList{"Fehler: Ausgewählter Drucker ist ungültig"});
    QTest::qWait(1000);
    QCOMPARE(m_listener.jobs(), 2); // still only the jobs of the tests before
}

void CupsPrintTest::withoutAnyQueueTheErrorBoxShowsAndNothingPrints() {
    QCOMPARE(run("lpadmin", {"-x", Queue}), 0);
    DialogScript script;
    script.printerAccepted = true;
    script.printerQueue = Queue;
    TForm1 form(std::make_unique<FakeDialogs>(script), m_noon.timing());
    form.show();
    QTest::mouseClick(form.BT_Print, Qt::LeftButton);
    QCOMPARE(script.shown, QStringList{"Fehler: Zur Zeit ist kein Standard-Drucker gewählt"});
    QTest::qWait(1000);
    QCOMPARE(m_listener.jobs(), 2);
    // The window goes on working.
    QTest::mouseClick(form.Bt_Check, Qt::LeftButton);
    QVERIFY(form.Bt_compute->isEnabled());
}

void CupsPrintTest::silentPrintServerHoldsTheWindowOnlyBriefly() {
    SilentServer silent;
    QVERIFY(silent.port() != 0);
    const QByteArray scheduler = cupsServer();
    cupsSetServer(QByteArray("127.0.0.1:" + QByteArray::number(silent.port())).constData());
    auto backToOurScheduler = qScopeGuard([&] { cupsSetServer(scheduler.constData()); });

    DialogScript script;
    script.printerAccepted = true;
    TForm1 form(std::make_unique<FakeDialogs>(script), m_noon.timing());
    form.show();
    QElapsedTimer held;
    held.start();
    QTest::mouseClick(form.BT_Print, Qt::LeftButton);
    const qint64 heldMilliseconds = held.elapsed();
    qInfo("the window was held for %lld ms", heldMilliseconds);

    QVERIFY2(silent.accepted() > 0, "the window never asked the silent server");
    QCOMPARE(script.shown, QStringList{"Fehler: Zur Zeit ist kein Standard-Drucker gewählt"});
    // Not a speed goal: the library's own wait is a minute per request; the window's bound is a few seconds.
    QVERIFY2(heldMilliseconds < 20000, qPrintable(QString::number(heldMilliseconds)));
}

QTEST_MAIN(CupsPrintTest)
#include "cups_print_test.moc"
