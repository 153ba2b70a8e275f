// What the window loads before it shows: the print server's library only once the user prints.
#include "platform/print_server.h"
#include "tests/ui/fake_timing.h"
#include "ui/window/unit1.h"

#include <QApplication>
#include <QFile>
#include <QTest>

using namespace vulo::ui;

namespace {

// The shared libraries this process has mapped, one path a line.
QByteArray mappedLibraries() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) ? maps.readAll() : QByteArray();
}

} // namespace

class StartupTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void printingLibrariesWaitForTheFirstPrint();
};

// One process, one start: once the first print has loaded the library it stays.
void StartupTest::printingLibrariesWaitForTheFirstPrint() {
    const QByteArray cups = "/libcups.so";
    const QByteArray notYet[] = {cups, "/libgnutls.so", "/libkrb5.so", "/libavahi-client.so"};
    WaitMovedClock clock;
    TForm1 form({}, clock.timing());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.Bt_CheckClick();
    form.Bt_computeClick();
    QVERIFY(waitForGenerateEnd(form));
    const QByteArray mapped = mappedLibraries();
    for (const QByteArray& library : notYet) {
        QVERIFY2(!mapped.contains(library), library.constData());
    }

    // A server that is not there answers nothing, but asking it loads the library.
    qputenv("CUPS_SERVER", "/nonexistent/cups.sock");
    QVERIFY(!vulo::platform::printServerAnswers(1));
    QVERIFY2(mappedLibraries().contains(cups), "the print server is asked through the CUPS library");
}

QTEST_MAIN(StartupTest)
#include "startup_test.moc"
