// The step random source: a 32-bit linear congruential generator reseeded from the clock at every step.
#pragma once

#include "generator/clock_source.h"

#include <cstdint>

namespace vulo {

class TStepRandom {
public:
    // Every draw first moves the state: Seed * LcgMultiplier + 1, modulo 2^32.
    static constexpr std::uint32_t LcgMultiplier = 134'775'813u;

    explicit TStepRandom(ClockSource& clock = systemClock())
        : m_clock(&clock) {}

    // The clock must outlive its use here; callers swap in a fixed or stepping clock for reproducible tables.
    void setClock(ClockSource& clock) { m_clock = &clock; }
    ClockSource& clock() const { return *m_clock; }

    void ReseedFromClock() { Seed = m_clock->millisecondsSinceMidnightUtc(); }

    // Advances first, then scales the new state by n: the upper bits decide, giving 0..n-1.
    std::uint32_t DrawBelow(std::uint32_t n) {
        Seed = Seed * LcgMultiplier + 1u;
        return static_cast<std::uint32_t>((static_cast<std::uint64_t>(Seed) * n) >> 32);
    }

    std::uint32_t Seed = 0;

private:
    ClockSource* m_clock;
};

} // namespace vulo
