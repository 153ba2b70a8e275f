// The window notices when another X client destroys it, and nothing else makes it think so.
#include "ui/window/window_lost.h"

#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <xcb/xcb.h>

using namespace vulo::ui;

class WindowLostTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void onlyItsOwnDestructionCounts_data();
    void onlyItsOwnDestructionCounts();
};

void WindowLostTest::onlyItsOwnDestructionCounts_data() {
    QTest::addColumn<QByteArray>("eventType");
    QTest::addColumn<int>("responseType");
    QTest::addColumn<bool>("ownWindow");
    QTest::addColumn<bool>("lost");
    QTest::newRow("its window destroyed")
        << QByteArray("xcb_generic_event_t") << int(XCB_DESTROY_NOTIFY) << true << true;
    QTest::newRow("another window destroyed")
        << QByteArray("xcb_generic_event_t") << int(XCB_DESTROY_NOTIFY) << false << false;
    QTest::newRow("its window unmapped")
        << QByteArray("xcb_generic_event_t") << int(XCB_UNMAP_NOTIFY) << true << false;
    // Another client may send any event it likes; a destruction comes from the server.
    QTest::newRow("a destruction sent by a client")
        << QByteArray("xcb_generic_event_t") << int(XCB_DESTROY_NOTIFY | 0x80) << true << false;
    QTest::newRow("not an X event") << QByteArray("windows_generic_MSG") << int(XCB_DESTROY_NOTIFY) << true
                                    << false;
}

void WindowLostTest::onlyItsOwnDestructionCounts() {
    QFETCH(QByteArray, eventType);
    QFETCH(int, responseType);
    QFETCH(bool, ownWindow);
    QFETCH(bool, lost);
    QWidget window;
    WindowLostWatch watch(window);
    QSignalSpy spy(&watch, &WindowLostWatch::lost);
    xcb_destroy_notify_event_t event{};
    event.response_type = static_cast<uint8_t>(responseType);
    event.window = static_cast<xcb_window_t>(window.winId()) + (ownWindow ? 0 : 1);
    event.event = event.window;
    QVERIFY(!watch.nativeEventFilter(eventType, &event, nullptr));
    QCOMPARE(spy.count(), lost ? 1 : 0);
}

QTEST_MAIN(WindowLostTest)
#include "window_lost_test.moc"
