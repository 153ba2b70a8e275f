// The system's pacing sleep: back at or after the moment asked for, whatever way the system sleeps by.
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <chrono>

namespace vulo::platform {
namespace {

using namespace std::chrono;

struct SleepCase {
    const char* name;
    microseconds fromNow; // the moment asked for, from now
    int times;            // asked this often in a row, as a paced table asks
};

const SleepCase SleepCases[] = {
    {"a moment passed", microseconds(-500), 1},
    {"a third of a millisecond", microseconds(300), 40},
    {"the next millisecond", microseconds(1000), 40},
    {"two milliseconds", microseconds(2000), 5},
};

class PacingSleepUntil : public testing::TestWithParam<SleepCase> {};

// A wake before the moment would give two steps of a paced table the same clock reading.
TEST_P(PacingSleepUntil, returnsNoSoonerThanTheMoment) {
    const SleepCase& c = GetParam();
    PacingSleep sleep;
    for (int i = 0; i < c.times; ++i) {
        const system_clock::time_point moment = system_clock::now() + c.fromNow;
        sleep.until(moment);
        const system_clock::time_point woke = system_clock::now();
        ASSERT_GE(woke, moment) << "sleep " << i << " woke "
                                << duration_cast<microseconds>(moment - woke).count() << " µs early";
    }
}

INSTANTIATE_TEST_SUITE_P(Moments, PacingSleepUntil, testing::ValuesIn(SleepCases), [](const auto& info) {
    std::string name = info.param.name;
    for (char& c : name) {
        c = c == ' ' ? '_' : c;
    }
    return name;
});

} // namespace
} // namespace vulo::platform
