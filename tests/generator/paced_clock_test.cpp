// Pacing a table's clock readings: one reading per step, waits instead of spinning, steps unchanged.
#include "generator/clock_source.h"
#include "generator/code_table.h"
#include "generator/paced_clock.h"
#include "generator/step_random.h"
#include "generator/table_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace vulo {
namespace {

// Time moves only when the wait asks it to, or when `readsPerMillisecond` reads have passed (a slow
// caller). Reading three times with neither a wait nor a move in between is counted as spinning: a
// paced step reads once to find the clock unchanged and once after each wait.
class FakeClock final : public ClockSource {
public:
    FakeClock(std::uint32_t start, int readsPerMillisecond)
        : m_now(start)
        , m_readsPerMillisecond(readsPerMillisecond) {}

    std::uint32_t millisecondsSinceMidnightUtc() override {
        if (m_readsPerMillisecond > 0 && m_readsSinceMove == m_readsPerMillisecond) {
            advance();
        }
        ++m_readsSinceMove;
        if (++m_readsSinceEvent > 2) {
            ++spins;
            advance(); // let a spinning caller go on, so that the test fails instead of hanging
        }
        return m_now;
    }

    void advance() {
        m_now = (m_now + 1) % MillisecondsPerDay;
        m_readsSinceMove = 0;
        m_readsSinceEvent = 0;
    }
    void waited() { m_readsSinceEvent = 0; }

    int spins = 0;

private:
    std::uint32_t m_now;
    int m_readsPerMillisecond;
    int m_readsSinceMove = 0;
    int m_readsSinceEvent = 0;
};

// Moves the fake clock on every `callsPerMillisecond`-th call; the others wake up too early.
class FakeWait final : public MillisecondWait {
public:
    FakeWait(FakeClock& clock, int callsPerMillisecond)
        : m_clock(clock)
        , m_callsPerMillisecond(callsPerMillisecond) {}

    void untilNextMillisecond() override {
        m_clock.waited();
        if (++calls % m_callsPerMillisecond == 0) {
            m_clock.advance();
        }
    }

    int calls = 0;

private:
    FakeClock& m_clock;
    int m_callsPerMillisecond;
};

struct PacingCase {
    const char* name;
    std::uint32_t start;
    int readsPerMillisecond; // 0: the clock stands still between waits
    int waitCallsPerMillisecond;
    int expectedWaitCalls; // for 200 readings

    friend void PrintTo(const PacingCase& c, std::ostream* os) { *os << c.name; }
};

class Pacing : public testing::TestWithParam<PacingCase> {};

TEST_P(Pacing, everyReadingDiffersFromTheOneBeforeAndNothingSpins) {
    const PacingCase& c = GetParam();
    constexpr int Readings = 200;
    FakeClock clock(c.start, c.readsPerMillisecond);
    FakeWait wait(clock, c.waitCallsPerMillisecond);
    std::vector<int> heard;
    PacedClock paced(clock, wait, [&](int readings) { heard.push_back(readings); });

    std::vector<std::uint32_t> readings;
    for (int i = 0; i < Readings; ++i) {
        readings.push_back(paced.millisecondsSinceMidnightUtc());
    }
    for (int i = 1; i < Readings; ++i) {
        ASSERT_NE(readings[i], readings[i - 1]) << "reading " << i << " repeats the step before";
        ASSERT_LT(readings[i], MillisecondsPerDay);
    }
    EXPECT_EQ(clock.spins, 0) << "read the clock again without waiting";
    EXPECT_EQ(wait.calls, c.expectedWaitCalls);
    ASSERT_EQ(heard.size(), static_cast<std::size_t>(Readings));
    EXPECT_EQ(heard.front(), 1);
    EXPECT_EQ(heard.back(), Readings);
}

INSTANTIATE_TEST_SUITE_P(
    Clocks, Pacing,
    testing::Values(PacingCase{"standingClock", 1000, 0, 1, 199},
                    PacingCase{"acrossMidnight", MillisecondsPerDay - 100, 0, 1, 199},
                    PacingCase{"wakeUpTooEarly", 0, 0, 3, 3 * 199},
                    // A step slower than a millisecond finds the clock moved on and waits for nothing.
                    PacingCase{"slowSteps", 0, 1, 1, 0}),
    [](const testing::TestParamInfo<PacingCase>& info) { return info.param.name; });

TEST(Pacing, passesReadingsThroughSoTheTableIsTheSteppingClocksOne) {
    // A clock standing still but for the waits reads start, start + 1, ...: what --tick 1 simulates.
    constexpr std::uint32_t Start = millisecondsSinceMidnight(9, 30, 0, 0);
    FakeClock clock(Start, 0);
    FakeWait wait(clock, 1);
    PacedClock paced(clock, wait);
    TStepRandom pacedRandom(paced);
    SteppingClock stepping(Start, 1);
    TStepRandom steppingRandom(stepping);
    const TCodeGroup start = *GroupFromText("mnopq");

    EXPECT_EQ(RenderTableText(GenerateTable(start, pacedRandom).table),
              RenderTableText(GenerateTable(start, steppingRandom).table));
    EXPECT_EQ(clock.spins, 0);
}

TEST(Pacing, realClockGivesEveryStepItsOwnReading) {
    SleepingWait sleeping(standardSleepUntil);
    PacedClock paced(systemClock(), sleeping);
    std::uint32_t previous = paced.millisecondsSinceMidnightUtc();
    for (int i = 1; i < 300; ++i) {
        const std::uint32_t reading = paced.millisecondsSinceMidnightUtc();
        ASSERT_NE(reading, previous) << "reading " << i;
        previous = reading;
    }
}

} // namespace
} // namespace vulo
