// Windows' ending signals: Ctrl+C, Ctrl+Break and the console closed, logged off or shut down, which the
// system hands to a thread of its own. Holding them is a lock that thread must take before it acts, so it
// waits until the step that holds them is over.
#include "platform/signals.h"

#include "platform/file_system.h"

#include <atomic>
#include <csignal>
#include <cstring>
#include <windows.h>

namespace vulo::platform {
namespace {

// Entered by every step that holds signals, and by the console's handler before it acts; a critical
// section may be entered again by the thread that holds it, as nested holds do.
CRITICAL_SECTION* heldSteps() {
    static CRITICAL_SECTION section = [] {
        CRITICAL_SECTION made;
        ::InitializeCriticalSection(&made);
        return made;
    }();
    return &section;
}

std::atomic<void (*)(int)> g_handler{nullptr};

BOOL WINAPI onConsoleEvent(DWORD event) {
    void (*handler)(int) = g_handler;
    if (handler == nullptr) {
        return FALSE;
    }
    const int signal = event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT ? SIGINT : SIGTERM;
    ::EnterCriticalSection(heldSteps());
    handler(signal); // ends the program
    ::LeaveCriticalSection(heldSteps());
    return TRUE;
}

} // namespace

SignalsHeld::SignalsHeld(SignalSet) {
    ::EnterCriticalSection(heldSteps());
}

SignalsHeld::~SignalsHeld() {
    ::LeaveCriticalSection(heldSteps());
}

ThreadId currentThread() noexcept {
    return static_cast<ThreadId>(::GetCurrentThreadId());
}

bool sameThread(ThreadId first, ThreadId second) noexcept {
    return first == second;
}

// The handler's thread cannot be handed to another; it waits for the step instead (onConsoleEvent).
bool signalThread(ThreadId, int) noexcept {
    return false;
}

// A write to a closed pipe or a full disk fails with an error on Windows; no signal ends the program.
void letWritesFailInsteadOfSignals() {}

void handleEndingSignals(void (*handler)(int)) {
    g_handler = handler;
    ::SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

void removeNameNow(FileHandle, const char* folderPath, const char* name) noexcept {
    wchar_t path[LongestPath];
    char joined[LongestPath];
    const std::size_t folderLength = std::strlen(folderPath);
    const std::size_t nameLength = std::strlen(name);
    if (folderLength + 1 + nameLength + 1 > sizeof joined) {
        return;
    }
    std::memcpy(joined, folderPath, folderLength);
    std::size_t at = folderLength;
    if (at > 0 && joined[at - 1] != '\\' && joined[at - 1] != '/' && joined[at - 1] != ':') {
        joined[at++] = '\\';
    }
    std::memcpy(joined + at, name, nameLength + 1);
    if (::MultiByteToWideChar(CP_UTF8, 0, joined, -1, path, static_cast<int>(LongestPath)) > 0) {
        ::DeleteFileW(path);
    }
}

// The status a console program ends with on Ctrl+C.
void endAsIfUnhandled(int) noexcept {
    ::ExitProcess(STATUS_CONTROL_C_EXIT);
}

} // namespace vulo::platform
