// Where the step random source gets its time of day: the system clock, or a reading a caller supplies.
#pragma once

#include <cstdint>

namespace vulo {

inline constexpr std::uint32_t MillisecondsPerDay = 86'400'000;

// One reading per successor step; the value is milliseconds since midnight UTC, always below a day.
class ClockSource {
public:
    virtual ~ClockSource() = default;
    virtual std::uint32_t millisecondsSinceMidnightUtc() = 0;
};

// The real clock: the system's UTC time of day at whatever resolution the operating system gives.
class SystemClock final : public ClockSource {
public:
    std::uint32_t millisecondsSinceMidnightUtc() override;
};

// A clock that stays at one reading, as a fast machine sees it within one millisecond.
class FixedClock final : public ClockSource {
public:
    explicit FixedClock(std::uint32_t millisecondsSinceMidnight);
    std::uint32_t millisecondsSinceMidnightUtc() override { return m_reading; }

private:
    std::uint32_t m_reading;
};

// A clock whose first reading is `start` and every further reading `tick` later, wrapping at midnight.
class SteppingClock final : public ClockSource {
public:
    SteppingClock(std::uint32_t startMillisecondsSinceMidnight, std::uint32_t tickMilliseconds);
    std::uint32_t millisecondsSinceMidnightUtc() override;

private:
    std::uint32_t m_next;
    std::uint32_t m_tick;
};

SystemClock& systemClock();

// Builds a reading from a UTC time of day; the caller keeps the fields in range.
constexpr std::uint32_t millisecondsSinceMidnight(unsigned hour, unsigned minute, unsigned second,
                                                  unsigned millisecond) {
    return ((hour * 60 + minute) * 60 + second) * 1000 + millisecond;
}

} // namespace vulo
