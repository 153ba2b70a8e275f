// A clock for the step random source that gives every step a reading of its own, waiting in between.
#pragma once

#include "generator/clock_source.h"

#include <chrono>
#include <cstdint>
#include <functional>

namespace vulo {

// Waiting for the clock to move on; the real one sleeps, a test's one advances a fake clock.
class MillisecondWait {
public:
    virtual ~MillisecondWait() = default;
    // Returns at or after the start of the next millisecond of the clock being paced.
    virtual void untilNextMillisecond() = 0;
};

// Sleeping until a moment of the real-time clock (std::chrono::system_clock).
using SleepUntil = std::function<void(std::chrono::system_clock::time_point)>;

// Sleeps until the next millisecond of the system's real-time clock, the one SystemClock reads. The sleep
// itself comes from outside: the programs give the system's pacing sleep, since the standard library's
// sleeps not at all below a millisecond on some systems (MinGW-w64), and the wait would spin.
class SleepingWait final : public MillisecondWait {
public:
    explicit SleepingWait(SleepUntil sleepUntil);
    void untilNextMillisecond() override;

private:
    SleepUntil m_sleepUntil;
};

// The standard library's sleep until `moment`.
void standardSleepUntil(std::chrono::system_clock::time_point moment);

// Hands out the underlying clock's readings, but never the same one twice in a row: a step that comes
// within the millisecond of the step before waits for the next. Steps within one millisecond would
// repeat the same draws, and a table made in a few milliseconds is full of repeated groups.
class PacedClock final : public ClockSource {
public:
    // `onReading` hears the number of readings handed out so far, after each one.
    PacedClock(ClockSource& clock, MillisecondWait& wait, std::function<void(int)> onReading = {});

    std::uint32_t millisecondsSinceMidnightUtc() override;

private:
    ClockSource& m_clock;
    MillisecondWait& m_wait;
    std::function<void(int)> m_onReading;
    bool m_hasPrevious = false;
    std::uint32_t m_previous = 0;
    int m_readings = 0;
};

} // namespace vulo
