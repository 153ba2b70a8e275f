// Linux processes: the running program through /proc, and a helper started by posix_spawn with every
// signal blocked and in a session of its own.
#include "platform/processes.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vulo::platform {
namespace {

ChildState stateOf(int status) {
    if (WIFEXITED(status)) {
        return {ChildState::Is::Exited, WEXITSTATUS(status)};
    }
    return {ChildState::Is::Signalled, WIFSIGNALED(status) ? WTERMSIG(status) : 0};
}

// Descriptors to hand over, moved out of the way of the numbers they are to get, so that one dup2 never
// overwrites another that is still to be handed over.
class Handing {
public:
    ~Handing() {
        for (const int copy : m_copies) {
            ::close(copy);
        }
    }

    int prepare(std::span<const HandedOver> handedOver, posix_spawn_file_actions_t& actions) {
        int highest = 2;
        for (const HandedOver& handed : handedOver) {
            highest = std::max(highest, handed.as);
        }
        for (const HandedOver& handed : handedOver) {
            // Close-on-exec copies above every target; dup2 onto the target clears the flag there.
            const int copy = ::fcntl(static_cast<int>(handed.file), F_DUPFD_CLOEXEC, highest + 1);
            if (copy < 0) {
                return errno;
            }
            m_copies.push_back(copy);
            ::posix_spawn_file_actions_adddup2(&actions, copy, handed.as);
        }
        return 0;
    }

private:
    std::vector<int> m_copies;
};

class LinuxProcesses final : public Processes {
public:
    std::string programFile() override {
        char program[PATH_MAX];
        const ssize_t length = ::readlink("/proc/self/exe", program, sizeof program);
        if (length <= 0 || static_cast<std::size_t>(length) >= sizeof program) {
            return {};
        }
        return std::string(program, static_cast<std::size_t>(length));
    }

    long processId() override { return static_cast<long>(::getpid()); }

    // posix_spawn: the child runs nothing but the descriptor changes and exec, which is all a process
    // that runs threads may do between fork and exec.
    int startShielded(const std::string& program, const std::vector<std::string>& arguments,
                      std::span<const HandedOver> handedOver, long& child) override {
        posix_spawn_file_actions_t actions;
        ::posix_spawn_file_actions_init(&actions);
        Handing handing;
        if (const int error = handing.prepare(handedOver, actions); error != 0) {
            ::posix_spawn_file_actions_destroy(&actions);
            return error;
        }
        posix_spawnattr_t attributes;
        ::posix_spawnattr_init(&attributes);
        sigset_t all;
        sigfillset(&all);
        ::posix_spawnattr_setsigmask(&attributes, &all);
        ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSID);
        std::vector<char*> argv;
        for (const std::string& argument : arguments) {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        argv.push_back(nullptr);
        char* const environment[] = {nullptr};
        pid_t started = 0;
        const int error =
            ::posix_spawn(&started, program.c_str(), &actions, &attributes, argv.data(), environment);
        ::posix_spawnattr_destroy(&attributes);
        ::posix_spawn_file_actions_destroy(&actions);
        child = started;
        return error;
    }

    ChildState childState(long child) override {
        int status = 0;
        const pid_t ended = ::waitpid(static_cast<pid_t>(child), &status, WNOHANG);
        if (ended == static_cast<pid_t>(child)) {
            return stateOf(status);
        }
        if (ended < 0 && errno != EINTR) {
            return {ChildState::Is::Lost, errno};
        }
        return {ChildState::Is::Running, 0};
    }

    ChildState killChild(long child) override {
        ::kill(static_cast<pid_t>(child), SIGKILL);
        int status = 0;
        for (;;) {
            if (::waitpid(static_cast<pid_t>(child), &status, 0) >= 0) {
                return stateOf(status);
            }
            if (errno != EINTR) {
                return {ChildState::Is::Lost, errno};
            }
        }
    }
};

} // namespace

Processes& hostProcesses() {
    static LinuxProcesses processes;
    return processes;
}

} // namespace vulo::platform
