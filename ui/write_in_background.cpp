// A write on a worker thread, with the window's event loop running until it is done.
#include "ui/write_in_background.h"

#include <QEventLoop>
#include <QProgressDialog>
#include <QTimer>

#include <optional>
#include <system_error>
#include <thread>

namespace vulo::ui {

keyfile::WriteResult writeInBackground(QWidget& window, const QString& waiting,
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
        QProgressDialog box(waiting, QStringLiteral("Abbrechen"), 0, 0, &window);
        box.setWindowTitle(QStringLiteral("Speichern"));
        box.setWindowModality(Qt::WindowModal);
        box.setMinimumDuration(0);
        box.setAutoClose(false);
        box.setAutoReset(false);
        QObject::connect(&box, &QProgressDialog::canceled, &box, [&] {
            stop = true;
            box.setLabelText(QStringLiteral("Das Warten wird abgebrochen …"));
        });
        QEventLoop second;
        running = &second;
        box.show();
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
