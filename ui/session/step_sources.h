// Where the window's steps get their draws: the system's random bytes, or on the clock, the clock they read
// and the wait for its next millisecond.
#pragma once

#include "generator/clock_source.h"
#include "generator/paced_clock.h"
#include "generator/step_draw_source.h"
#include "platform/clock.h"
#include "platform/system_random.h"

namespace vulo::ui {

// The wait of the window's paced generate: the system's pacing sleep, made once for the process.
inline vulo::MillisecondWait& pacingWait() {
    static vulo::platform::PacingSleep sleep;
    static vulo::SleepingWait wait([](std::chrono::system_clock::time_point moment) { sleep.until(moment); });
    return wait;
}

struct StepSources {
    vulo::ClockSource* clock = &vulo::systemClock();
    vulo::MillisecondWait* wait = &pacingWait();
    vulo::RandomFill random = vulo::platform::fillRandom;
};

} // namespace vulo::ui
