// A print scheduler of the test's own, reachable only through a socket in its folder, so that the
// machine's own printing setup is never touched.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace vulo::test {

// Runs a program without a shell; its standard output, and its exit status in `status` (-1 when it did
// not end normally).
std::string runProgram(std::vector<std::string> words, int& status);
int runProgram(std::vector<std::string> words);

class PrivateCupsd {
public:
    // Starts cupsd through `startScript` (scripts/start-test-cupsd) with its configuration, spool and
    // socket in `folder`, and points this process's CUPS_SERVER at it: lp, lpadmin and Qt started from
    // here ask only this scheduler. whyNot() says why it is not running.
    PrivateCupsd(const std::string& startScript, const std::string& folder);
    // Stops it and waits until it has written its state, so that its folder can go.
    ~PrivateCupsd();
    PrivateCupsd(const PrivateCupsd&) = delete;
    PrivateCupsd& operator=(const PrivateCupsd&) = delete;

    // Whether this machine has a cupsd to start.
    static bool installed();

    bool running() const { return m_pid > 0; }
    const std::string& whyNot() const { return m_whyNot; }

private:
    pid_t m_pid = 0;
    std::string m_whyNot;
};

} // namespace vulo::test
