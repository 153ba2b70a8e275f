// The host's clock to wait by: the standard library's monotonic clock, on every system.
#include "platform/clock.h"

#include <thread>

namespace vulo::platform {
namespace {

class HostClock final : public Clock {
public:
    std::chrono::steady_clock::time_point now() override { return std::chrono::steady_clock::now(); }
    void pause(std::chrono::microseconds duration) override { std::this_thread::sleep_for(duration); }
};

} // namespace

Clock& hostClock() {
    static HostClock clock;
    return clock;
}

} // namespace vulo::platform
