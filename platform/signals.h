// Signals as the key file writer and the programs' handlers of ending signals need them: held back from one
// thread for a step that must not be cut in two, handed to another thread, and what a handler may do. On
// Windows the ending signals are the console's Ctrl+C, Ctrl+Break and its closing, which the system hands
// to a thread of its own; holding them there makes that thread wait until the step is over.
#pragma once

#include "platform/file_handle.h"

namespace vulo::platform {

enum class SignalSet {
    Ending, // SIGINT, SIGTERM and SIGHUP: the signals that end a program and that its own handler may act on
    All,
};

// Holds a set of signals back from this thread while it lives; they arrive once the step is over. Nested
// holds in one thread are allowed.
class SignalsHeld {
public:
    explicit SignalsHeld(SignalSet signals);
    ~SignalsHeld();
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    alignas(8) unsigned char m_before[128]; // the thread's signal mask before, as the system keeps it
};

// A thread of this process, as a handler may name it.
using ThreadId = unsigned long;
ThreadId currentThread() noexcept;
bool sameThread(ThreadId first, ThreadId second) noexcept;
// Sends `signal` to `thread` of this process; false when that fails. Async-signal-safe.
bool signalThread(ThreadId thread, int signal) noexcept;

// A reader that stops early and a file size limit make a write fail (EPIPE, EFBIG) instead of ending the
// program by a signal.
void letWritesFailInsteadOfSignals();

// Lets `handler` take SIGINT, SIGTERM and SIGHUP (on Windows: Ctrl+C, Ctrl+Break, and the console closed,
// logged off or shut down). A signal the program was started with ignored (nohup) stays ignored.
void handleEndingSignals(void (*handler)(int));

// For such a handler, async-signal-safe: removes the name `name` from the folder held as `folder`, and
// ends the program by `signal` as it would have ended without a handler.
void removeNameNow(FileHandle folder, const char* folderPath, const char* name) noexcept;
void endAsIfUnhandled(int signal) noexcept;

} // namespace vulo::platform
