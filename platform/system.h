// The doors to the operating system that writing a key file passes through, handed on together: a test
// fakes one of them and keeps the host's others.
#pragma once

#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/processes.h"

namespace vulo::platform {

struct System {
    FileSystem& files;
    Processes& processes;
    Clock& clock;
};

// This process's own.
inline System hostSystem() {
    return {hostFileSystem(), hostProcesses(), hostClock()};
}

} // namespace vulo::platform
