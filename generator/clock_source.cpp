// The clock seam's readings: system time of day in UTC, a fixed reading and a stepping one.
#include "generator/clock_source.h"

#include <chrono>

namespace vulo {

std::uint32_t SystemClock::millisecondsSinceMidnightUtc() {
    // The standard library's wall clock counts from the Unix epoch in UTC on every system (C++20), without
    // leap seconds, so a day is always 86,400,000 milliseconds of it.
    using namespace std::chrono;
    const auto sinceEpoch = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    return static_cast<std::uint32_t>(sinceEpoch % MillisecondsPerDay);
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
