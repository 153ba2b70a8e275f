// The Windows pacing sleep. The standard library's sleep cannot serve: MinGW-w64's sleeps in whole
// milliseconds and rounds a shorter one down to none, so waiting for the next millisecond, always less
// than one away, spun on the clock (4.75 s of CPU for a table under wine).
//
// Windows sleeps for less than a millisecond in two ways: on a waitable timer made with
// CREATE_WAITABLE_TIMER_HIGH_RESOLUTION (Windows 10 1803 and later), and in the system's own sleep
// (NtDelayExecution, under Sleep), asked in units of 100 ns, with the system's timer at 1 ms
// (timeBeginPeriod) while this lives. Which of them wakes closer after the moment depends on the machine:
// the timer is the precise one on Windows, whose own sleep ends only at a tick of its timer; under wine
// the timer is served by wine's server, which rounds it up to whole milliseconds (a table took 7.6 s),
// while the sleep is exact. So the first waits take turns, and the way that woke closer after its moments
// takes the rest; a table's draws do not depend on it, only the time it takes.
#include "platform/clock.h"

#include <windows.h>

#include <timeapi.h>

#include <array>

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace vulo::platform {
namespace {

using Ticks = std::chrono::duration<long long, std::ratio<1, 10'000'000>>; // Windows' 100 ns

using DelayExecution = LONG(NTAPI*)(BOOLEAN alertable, PLARGE_INTEGER interval);

enum Way { Timer, Delay, WayCount };

// Waits taken by each way before one is chosen.
constexpr int TrialsPerWay = 8;

} // namespace

struct PacingSleep::Means {
    bool prepared = false;
    HANDLE timer = nullptr;             // a high-resolution waitable timer, where the system makes one
    DelayExecution delay = nullptr;     // the system's sleep in units of 100 ns
    bool periodRaised = false;          // timeBeginPeriod(1) holds
    int trials = 0;                     // waits taken in turns so far
    std::array<Ticks, WayCount> late{}; // how far after their moments the trial waits woke, per way
    bool chosen = false;
    Way way = Delay;

    ~Means() {
        if (timer != nullptr) {
            ::CloseHandle(timer);
        }
        lowerPeriod();
    }

    void prepare() {
        prepared = true;
        timer = ::CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION,
                                         TIMER_ALL_ACCESS);
        if (const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll"); ntdll != nullptr) {
            delay = reinterpret_cast<DelayExecution>(
                reinterpret_cast<void*>(::GetProcAddress(ntdll, "NtDelayExecution")));
        }
        // Without a high-resolution timer there is nothing to compare; the system's sleep with its timer at
        // 1 ms is the way, and Sleep(1) where even that is missing.
        if (timer == nullptr || delay == nullptr) {
            chosen = true;
            way = timer != nullptr ? Timer : Delay;
        }
        if (way == Delay || !chosen) {
            periodRaised = ::timeBeginPeriod(1) == TIMERR_NOERROR;
        }
    }

    void lowerPeriod() {
        if (periodRaised) {
            ::timeEndPeriod(1);
            periodRaised = false;
        }
    }

    // Sleeps once for `span`, or a little more; never returns at once for a span above nothing.
    void sleep(Way chosenWay, Ticks span) {
        LARGE_INTEGER relative;
        relative.QuadPart = -span.count(); // negative: relative to now
        if (chosenWay == Timer && ::SetWaitableTimer(timer, &relative, 0, nullptr, nullptr, FALSE)) {
            ::WaitForSingleObject(timer, INFINITE);
        } else if (delay != nullptr) {
            delay(FALSE, &relative);
        } else {
            ::Sleep(1);
        }
    }

    void until(std::chrono::system_clock::time_point moment) {
        using std::chrono::system_clock;
        if (!prepared) {
            prepare();
        }
        auto now = system_clock::now();
        if (now >= moment) {
            return;
        }
        const Way thisWay = chosen ? way : static_cast<Way>(trials % WayCount);
        while (now < moment) {
            sleep(thisWay, std::chrono::ceil<Ticks>(moment - now));
            now = system_clock::now();
        }
        if (chosen) {
            return;
        }
        late[thisWay] += std::chrono::duration_cast<Ticks>(now - moment);
        if (++trials < TrialsPerWay * WayCount) {
            return;
        }
        chosen = true;
        way = late[Timer] <= late[Delay] ? Timer : Delay;
        if (way == Timer) {
            lowerPeriod(); // the timer needs no faster ticks
        }
    }
};

PacingSleep::PacingSleep()
    : m_means(std::make_unique<Means>()) {}

PacingSleep::~PacingSleep() = default;

void PacingSleep::until(std::chrono::system_clock::time_point moment) {
    m_means->until(moment);
}

} // namespace vulo::platform
