// The programs' helpers: finding the running program, and starting a helper out of reach of the signals
// that end the program, then waiting for it or ending it.
#pragma once

#include "platform/file_handle.h"

#include <span>
#include <string>
#include <vector>

namespace vulo::platform {

// How a child process stands.
struct ChildState {
    enum class Is {
        Running,
        Exited,    // `code` is its exit status
        Signalled, // `code` is the signal that ended it
        Lost,      // it cannot be waited for (someone else reaped it); `code` is the error number
    };
    Is is = Is::Running;
    int code = 0;
};

// An open file a helper gets as its descriptor `as`.
struct HandedOver {
    FileHandle file = NoFile;
    int as = 0;
};

class Processes {
public:
    virtual ~Processes() = default;

    // The running program's own file, by its full path; empty when it cannot be found.
    virtual std::string programFile() = 0;
    virtual long processId() = 0;
    // Starts `program` with `arguments` (its name first), the files `handedOver` under their descriptors,
    // an empty environment, every signal blocked and in a session of its own, so that no signal to this
    // program or its process group reaches it. The way a process that runs threads may start one. ENOSYS
    // where the system has no such helpers (Windows).
    virtual int startShielded(const std::string& program, const std::vector<std::string>& arguments,
                              std::span<const HandedOver> handedOver, long& child) = 0;
    // Without waiting.
    virtual ChildState childState(long child) = 0;
    // Ends it by the one signal a shielded child cannot block, and waits for it.
    virtual ChildState killChild(long child) = 0;
};

// This process.
Processes& hostProcesses();

} // namespace vulo::platform
