// Pacing the clock readings of a table: one reading per step, with a sleep instead of a busy wait.
#include "cli/paced_clock.h"

#include <cerrno>
#include <ctime>
#include <utility>

namespace vulo::cli {

void SleepingWait::untilNextMillisecond() {
    constexpr long NanosecondsPerMillisecond = 1'000'000;
    constexpr long NanosecondsPerSecond = 1'000'000'000;
    timespec wakeUp{};
    clock_gettime(CLOCK_REALTIME, &wakeUp);
    wakeUp.tv_nsec = (wakeUp.tv_nsec / NanosecondsPerMillisecond + 1) * NanosecondsPerMillisecond;
    if (wakeUp.tv_nsec >= NanosecondsPerSecond) {
        wakeUp.tv_nsec -= NanosecondsPerSecond;
        ++wakeUp.tv_sec;
    }
    // An absolute wake-up time stays right when a signal cuts the sleep short and it is simply resumed.
    while (clock_nanosleep(CLOCK_REALTIME, TIMER_ABSTIME, &wakeUp, nullptr) == EINTR) {
    }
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

} // namespace vulo::cli
