// A console that keeps what vulo-table's commands write, so that tests run them in-process.
#pragma once

#include "cli/commands.h"
#include "cli/console.h"
#include "platform/file_system.h"
#include "tests/support/staged_system.h"

#include <sstream>
#include <string>
#include <vector>

namespace vulo::test {

// What a run of the commands said and how it ended.
struct Ran {
    int status = -1;
    std::string out;
    std::string err;
};

// How the console behaves for one run.
struct ConsoleSetup {
    int outputError = 0;   // every write to standard output fails with this error number
    bool terminal = false; // standard error counts as a terminal
    platform::FileHandle input = platform::NoFile;  // the open file "-" reads; none by default
    platform::FileHandle output = platform::NoFile; // an open file standard output really writes to, instead
                                                    // of keeping it
    StagedSystem* system = nullptr; // what files are read and written through; the host's
};

class CapturedConsole final : public cli::Console {
public:
    explicit CapturedConsole(ConsoleSetup setup = {})
        : m_setup(setup) {}

    int output(std::string_view bytes) override {
        if (m_setup.outputError != 0) {
            return m_setup.outputError;
        }
        if (m_setup.output != platform::NoFile) {
            return platform::hostFileSystem().writeAll(m_setup.output, bytes);
        }
        m_out += bytes;
        return 0;
    }
    std::ostream& error() override { return m_err; }
    bool errorIsTerminal() const override { return m_setup.terminal; }
    platform::FileHandle standardInput() const override { return m_setup.input; }
    platform::FileHandle standardOutput() const override { return m_setup.output; }

    const std::string& out() const { return m_out; }
    std::string err() const { return m_err.str(); }

private:
    ConsoleSetup m_setup;
    std::string m_out;
    std::ostringstream m_err;
};

inline Ran runCommands(const std::vector<std::string>& arguments, ConsoleSetup setup = {},
                       const RandomFill& random = platform::fillRandom) {
    CapturedConsole console(setup);
    const int status = cli::runVuloTable(
        arguments, console, setup.system != nullptr ? setup.system->doors() : platform::hostSystem(), random);
    return {status, console.out(), console.err()};
}

} // namespace vulo::test
