// Windows processes: the running program's file, and no replace helper. Windows hands a program's end to
// no signal that a child could be shielded from in the same way; the step that replaces runs in the
// program itself, with the console's ending events held back (see signals.cpp).
#include "platform/processes.h"

#include "platform/windows/system_error.h"

#include <cerrno>
#include <windows.h>

namespace vulo::platform {
namespace {

class WindowsProcesses final : public Processes {
public:
    std::string programFile() override {
        std::wstring program(MAX_PATH, L'\0');
        for (;;) {
            const DWORD length =
                ::GetModuleFileNameW(nullptr, program.data(), static_cast<DWORD>(program.size()));
            if (length == 0) {
                return {};
            }
            if (length < program.size()) {
                program.resize(length);
                return windows::narrow(program);
            }
            program.resize(program.size() * 2);
        }
    }

    long processId() override { return static_cast<long>(::GetCurrentProcessId()); }

    int startShielded(const std::string&, const std::vector<std::string>&, std::span<const HandedOver>,
                      long& child) override {
        child = 0;
        return ENOSYS;
    }

    ChildState childState(long) override { return {ChildState::Is::Lost, ECHILD}; }

    ChildState killChild(long) override { return {ChildState::Is::Lost, ECHILD}; }
};

} // namespace

Processes& hostProcesses() {
    static WindowsProcesses processes;
    return processes;
}

} // namespace vulo::platform
