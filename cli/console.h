// Where vulo-table's commands read and write: the process's own standard streams, or a test's capture.
#pragma once

#include "platform/file_handle.h"

#include <memory>
#include <ostream>
#include <string_view>

namespace vulo::cli {

class Console {
public:
    virtual ~Console() = default;

    // Writes all of `bytes` to standard output; 0, or the system's error number of the write that failed.
    virtual int output(std::string_view bytes) = 0;
    // Standard error, for one-line messages and the progress line. A failure there has nowhere to go.
    virtual std::ostream& error() = 0;
    // Whether standard error is a terminal, where a progress line can be rewritten in place.
    virtual bool errorIsTerminal() const = 0;
    // The open file that "-" reads.
    virtual platform::FileHandle standardInput() const = 0;
    // The open file standard output writes to, or NoFile where it is no file of the system.
    virtual platform::FileHandle standardOutput() const { return platform::NoFile; }
};

// The standard streams of this process. Standard output and error take UTF-8 and show it as the system's
// users read it (platform::writeOutputText, platform::writeErrorText): as characters on a Windows console,
// as the same bytes as on Linux in a file or pipe.
class ProcessConsole final : public Console {
public:
    ProcessConsole();
    ~ProcessConsole() override;
    int output(std::string_view bytes) override;
    std::ostream& error() override;
    bool errorIsTerminal() const override;
    platform::FileHandle standardInput() const override;
    platform::FileHandle standardOutput() const override;

private:
    class ErrorText;
    std::unique_ptr<ErrorText> m_errorText;
    std::unique_ptr<std::ostream> m_error;
};

} // namespace vulo::cli
