// A clock to wait by: how long a helper has been waited for, and a pause between two looks at it.
#pragma once

#include <chrono>

namespace vulo::platform {

class Clock {
public:
    virtual ~Clock() = default;
    virtual std::chrono::steady_clock::time_point now() = 0;
    virtual void pause(std::chrono::microseconds duration) = 0;
};

// The system's monotonic clock, and sleeping on it.
Clock& hostClock();

} // namespace vulo::platform
