// A write on a worker thread, with the window's event loop running until it is done.
#include "ui/files/write_in_background.h"

#include "ui/dialogs/user_dialogs.h"

#include <QEventLoop>
#include <QTimer>

#include <optional>
#include <system_error>
#include <thread>

namespace vulo::ui {

keyfile::WriteResult writeInBackground(QWidget& window, UserDialogs& dialogs, const QString& waiting,
                                       const BackgroundWrite& write) {
    std::atomic<bool> stop{false};
    std::optional<keyfile::WriteResult> result;
    QObject receiver; // on this thread, so that the worker's word arrives here
    QEventLoop* running = nullptr;
    bool done = false;
    std::thread worker;
    try {
        worker = std::thread([&] {
            result = write(stop);
            QMetaObject::invokeMethod(
                &receiver,
                [&] {
                    done = true;
                    if (running != nullptr) {
                        running->quit();
                    }
                },
                Qt::QueuedConnection);
        });
    } catch (const std::system_error&) {
        return write(stop);
    }

    // A short write ends before anything is shown, and no click meanwhile reaches the window.
    QEventLoop first;
    running = &first;
    QTimer::singleShot(WaitShownAfter, &first, &QEventLoop::quit);
    if (!done) {
        first.exec(QEventLoop::ExcludeUserInputEvents);
    }
    if (!done) {
        QEventLoop second;
        running = &second;
        const std::unique_ptr<WaitingBox> box = dialogs.showWaiting(&window, waiting, [&] { stop = true; });
        if (!done) {
            second.exec();
        }
    }
    running = nullptr;
    // The program may be ending (its window gone) before the write is: then it stops waiting for a helper.
    if (!done) {
        stop = true;
    }
    worker.join();
    return *result;
}

} // namespace vulo::ui
