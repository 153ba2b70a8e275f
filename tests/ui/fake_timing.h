// What the window's steps draw from, in place of the system's: a clock for the generate on the clock that
// moves only when the generate waits for it, so that a table is made at once, which can hold the generate
// half way and counts what it was asked; and fixed bytes in place of the system's random source.
#pragma once

#include "generator/clock_source.h"
#include "generator/paced_clock.h"
#include "ui/session/paced_generate.h"
#include "ui/window/unit1.h"

#include <QAction>
#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>

// Bytes in place of the system's random source: 0, 1, 2 ... 255, 0, 1 ... across all fills. A step from
// aaaaa then draws 0, 1, 2, 0, 0 and gives aabbb; the next draws 5, 6, 7, 2, 1 and gives aacbg.
inline vulo::RandomFill countingBytes() {
    auto next = std::make_shared<std::uint8_t>(0);
    return [next](std::span<std::uint8_t> block) {
        for (std::uint8_t& byte : block) {
            byte = (*next)++;
        }
        return 0;
    };
}

// The clock chosen in the window, as the entry of the pane's menu chooses it.
inline void chooseClock(vulo::ui::TForm1& form) {
    QVERIFY(!form.clockChoice->isChecked());
    form.clockChoice->trigger();
    QVERIFY(form.clockChoice->isChecked());
}

// Stands still between the generate's waits, and moves one millisecond at each: the generate then reads
// start, start + 1, ..., the table of `vulo-table --clock START --tick 1`. The generate reads it on its own
// thread, so what a test looks at is atomic, and holding is done under a lock.
class WaitMovedClock final : public vulo::ClockSource, public vulo::MillisecondWait {
public:
    explicit WaitMovedClock(std::uint32_t start = 0)
        : m_now(start) {}

    // This clock for a generate on the clock, counting bytes for one from the random source.
    vulo::ui::StepSources timing() { return {this, this, countingBytes()}; }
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
