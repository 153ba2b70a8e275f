// Pacing the clock readings of a table: one reading per step, with a sleep instead of a busy wait.
#include "generator/paced_clock.h"

#include <chrono>
#include <thread>
#include <utility>

namespace vulo {

SleepingWait::SleepingWait(SleepUntil sleepUntil)
    : m_sleepUntil(std::move(sleepUntil)) {}

void SleepingWait::untilNextMillisecond() {
    using namespace std::chrono;
    // The system clock is the real-time clock that SystemClock reads. Sleeping until a point on it, rather
    // than for a span, stays right when a signal cuts the sleep short or the clock is set meanwhile.
    m_sleepUntil(floor<milliseconds>(system_clock::now()) + milliseconds(1));
}

void standardSleepUntil(std::chrono::system_clock::time_point moment) {
    std::this_thread::sleep_until(moment);
}

PacedClock::PacedClock(ClockSource& clock, MillisecondWait& wait, std::function<void(int)> onReading)
    : m_clock(clock)
    , m_wait(wait)
    , m_onReading(std::move(onReading)) {}

std::uint32_t PacedClock::millisecondsSinceMidnightUtc() {
    std::uint32_t reading = m_clock.millisecondsSinceMidnightUtc();
    // A loop, not a single wait: a wake-up may come a hair early when the clock is stepped back.
    while (m_hasPrevious && reading == m_previous) {
        m_wait.untilNextMillisecond();
        reading = m_clock.millisecondsSinceMidnightUtc();
    }
    m_previous = reading;
    m_hasPrevious = true;
    ++m_readings;
    if (m_onReading) {
        m_onReading(m_readings);
    }
    return reading;
}

} // namespace vulo
