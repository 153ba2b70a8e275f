// Where the window's steps get their draws: the system's random bytes, or on the clock, the clock they read
// and the wait for its next millisecond.
#pragma once

#include "generator/clock_source.h"
#include "generator/paced_clock.h"
#include "generator/step_draw_source.h"
#include "platform/system_random.h"

namespace vulo::ui {

struct StepSources {
    vulo::ClockSource* clock = &vulo::systemClock();
    vulo::MillisecondWait* wait = &vulo::sleepingWait();
    vulo::RandomFill random = vulo::platform::fillRandom;
};

} // namespace vulo::ui
