// Starting and stopping the private scheduler, and running the CUPS tools against it.
#include "tests/support/private_cupsd.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace vulo::test {

// Runs programs as children whose output is read through a pipe, and uses that to start a print
// scheduler and stop it again. The constructor runs a start script, reads the process id from its
// output and sets CUPS_SERVER; the destructor sends SIGTERM and waits for the process to end. When
// the start fails, m_pid stays 0 and there is nothing to stop.
std::string runProgram(std::vector<std::string> words, int& status) {
    std::vector<char*> argv;
    // The pointers lead into `words`, which must stay unchanged until the child has called execvp.
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) {
        status = -1;
        return {};
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    std::string said;
    char buffer[8192];
    // The output is read to its end before waitpid; otherwise a child that fills the pipe would
    // wait for ever.
    for (ssize_t got; (got = ::read(out[0], buffer, sizeof buffer)) != 0;) {
        if (got > 0) {
            said.append(buffer, std::size_t(got));
        } else if (errno != EINTR) {
            break;
        }
    }
    ::close(out[0]);
    int raw = 0;
    ::waitpid(child, &raw, 0);
    // A program that cannot be executed gives 127, one ended by a signal -1.
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return said;
}

int runProgram(std::vector<std::string> words) {
    int status = -1;
    runProgram(std::move(words), status);
    return status;
}

bool PrivateCupsd::installed() {
    return runProgram({"sh", "-c", "command -v cupsd >/dev/null"}) == 0 ||
           ::access("/usr/sbin/cupsd", X_OK) == 0;
}

PrivateCupsd::PrivateCupsd(const std::string& startScript, const std::string& folder) {
    if (!installed()) {
        m_whyNot = "cupsd is not installed";
        return;
    }
    int status = -1;
    const std::string pid = runProgram({startScript, folder}, status);
    if (status != 0) {
        m_whyNot = "the private cupsd did not start";
        return;
    }
    m_pid = static_cast<pid_t>(std::atoi(pid.c_str()));
    ::setenv("CUPS_SERVER", (folder + "/cups.sock").c_str(), 1);
}

PrivateCupsd::~PrivateCupsd() {
    if (m_pid <= 0) {
        return;
    }
    ::kill(m_pid, SIGTERM);
    // The scheduler writes its state as it stops; its folder can go only after that.
    for (int i = 0; i < 100 && ::kill(m_pid, 0) == 0; ++i) {
        std::ifstream stat("/proc/" + std::to_string(m_pid) + "/stat");
        std::string line;
        std::getline(stat, line);
        // A zombie still answers kill with signal 0, so its state letter ends the wait, which
        // otherwise lasts about ten seconds at most.
        if (line.find(") Z ") != std::string::npos) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

} // namespace vulo::test
