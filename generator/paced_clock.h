// A clock for the step random source that gives every step a reading of its own, waiting in between.
#pragma once

#include "generator/clock_source.h"
#include "platform/clock.h"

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

// Sleeps until the next millisecond of the system's real-time clock, the one SystemClock reads, through
// the system's pacing sleep (platform::PacingSleep), which never spins.
class SleepingWait final : public MillisecondWait {
public:
    void untilNextMillisecond() override;

private:
    platform::PacingSleep m_sleep;
};

SleepingWait& sleepingWait();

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
