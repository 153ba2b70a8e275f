// The clock seam's readings: system time of day in UTC, a fixed reading and a stepping one.
#include "generator/clock_source.h"

#include <ctime>

namespace vulo {

std::uint32_t SystemClock::millisecondsSinceMidnightUtc() {
    // clock_gettime is the cheapest way to the wall clock here, and every step pays for one read.
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const auto secondOfDay = static_cast<std::uint32_t>(now.tv_sec % 86'400);
    const auto millisecond = static_cast<std::uint32_t>(now.tv_nsec / 1'000'000);
    return secondOfDay * 1000 + millisecond;
}

FixedClock::FixedClock(std::uint32_t millisecondsSinceMidnight)
    : m_reading(millisecondsSinceMidnight % MillisecondsPerDay) {}

SteppingClock::SteppingClock(std::uint32_t startMillisecondsSinceMidnight, std::uint32_t tickMilliseconds)
    : m_next(startMillisecondsSinceMidnight % MillisecondsPerDay)
    , m_tick(tickMilliseconds % MillisecondsPerDay) {}

std::uint32_t SteppingClock::millisecondsSinceMidnightUtc() {
    const std::uint32_t reading = m_next;
    // Both terms are below a day, so the sum fits easily in 32 bits before wrapping.
    m_next = (m_next + m_tick) % MillisecondsPerDay;
    return reading;
}

SystemClock& systemClock() {
    static SystemClock clock;
    return clock;
}

} // namespace vulo
