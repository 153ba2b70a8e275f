// A clock to wait by: how long a helper has been waited for, and a pause between two looks at it; and the
// short sleeps that pace a table's steps on the real-time clock.
#pragma once

#include <chrono>
#include <memory>

namespace vulo::platform {

class Clock {
public:
    virtual ~Clock() = default;
    virtual std::chrono::steady_clock::time_point now() = 0;
    virtual void pause(std::chrono::microseconds duration) = 0;
};

// The system's monotonic clock, and sleeping on it.
Clock& hostClock();

// Sleeping until a moment of the real-time clock (std::chrono::system_clock), a fraction of a millisecond
// at a time and thousands of times in a row, as a paced table waits for each next millisecond: asleep
// meanwhile, never spinning, and awake again as soon after the moment as the system allows. What the
// system needs for that (on Windows a high-resolution waitable timer, or its timer at 1 ms) is taken at
// the first sleep and kept while this lives.
class PacingSleep {
public:
    PacingSleep();
    ~PacingSleep();
    PacingSleep(const PacingSleep&) = delete;
    PacingSleep& operator=(const PacingSleep&) = delete;

    // Returns at or after `moment`; at once when it has passed.
    void until(std::chrono::system_clock::time_point moment);

private:
    struct Means;
    std::unique_ptr<Means> m_means;
};

} // namespace vulo::platform
