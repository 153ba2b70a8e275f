// The Linux pacing sleep: the standard library's sleep to a point of the real-time clock, which is
// clock_nanosleep, precise to some tens of microseconds.
#include "platform/clock.h"

#include <thread>

namespace vulo::platform {

struct PacingSleep::Means {};

PacingSleep::PacingSleep() = default;
PacingSleep::~PacingSleep() = default;

// Sleeping until a point on the clock, rather than for a span, stays right when a signal cuts the sleep
// short or the clock is set meanwhile.
void PacingSleep::until(std::chrono::system_clock::time_point moment) {
    std::this_thread::sleep_until(moment);
}

} // namespace vulo::platform
