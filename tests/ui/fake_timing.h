// A clock for the window's generate that moves only when the generate waits for it, so that a table is
// made at once; it can hold the generate half way, and counts what it was asked.
#pragma once

#include "generator/clock_source.h"
#include "generator/paced_clock.h"
#include "ui/paced_generate.h"
#include "ui/unit1.h"

#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

// Stands still between the generate's waits, and moves one millisecond at each: the generate then reads
// start, start + 1, ..., the table of `vulo-table --clock START --tick 1`. The generate reads it on its own
// thread, so what a test looks at is atomic, and holding is done under a lock.
class WaitMovedClock final : public vulo::ClockSource, public vulo::MillisecondWait {
public:
    explicit WaitMovedClock(std::uint32_t start = 0)
        : m_now(start) {}

    vulo::ui::StepTiming timing() { return {this, this}; }
    std::uint32_t now() const { return m_now.load(); }

    std::uint32_t millisecondsSinceMidnightUtc() override {
        ++reads;
        return m_now.load();
    }

    void untilNextMillisecond() override {
        const int wait = ++waits;
        {
            std::unique_lock lock(m_mutex);
            if (m_holdAt > 0 && wait >= m_holdAt) {
                m_held = true;
                m_changed.notify_all();
                m_changed.wait(lock, [this] { return m_holdAt == 0; });
                m_held = false;
            }
        }
        m_now = (m_now.load() + 1) % vulo::MillisecondsPerDay;
    }

    // From the `wait`-th wait on, the generate stands still until `release`.
    void holdAt(int wait) {
        const std::lock_guard lock(m_mutex);
        m_holdAt = wait;
    }
    // Waits, with the test's thread, until the generate is held.
    bool waitUntilHeld() {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(20), [this] { return m_held; });
    }
    void release() {
        const std::lock_guard lock(m_mutex);
        m_holdAt = 0;
        m_changed.notify_all();
    }

    std::atomic<int> reads{0};
    std::atomic<int> waits{0};

private:
    std::atomic<std::uint32_t> m_now;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_holdAt = 0;
    bool m_held = false;
};

// Lets a generate that the test started (by click, key or call) run to its end in the event loop.
inline bool waitForGenerateEnd(vulo::ui::TForm1& form) {
    if (!form.generating()) {
        return true;
    }
    QSignalSpy ended(&form, &vulo::ui::TForm1::generateEnded);
    return ended.wait(20'000);
}
