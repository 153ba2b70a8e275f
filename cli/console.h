// Where vulo-table's commands read and write: the process's own standard streams, or a test's capture.
#pragma once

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
    // The file descriptor that "-" reads.
    virtual int standardInput() const = 0;
    // The file descriptor standard output writes to, or -1 where it is no file of the system.
    virtual int standardOutput() const { return -1; }
};

// File descriptors 0, 1 and 2 of this process.
class ProcessConsole final : public Console {
public:
    int output(std::string_view bytes) override;
    std::ostream& error() override;
    bool errorIsTerminal() const override;
    int standardInput() const override;
    int standardOutput() const override;
};

} // namespace vulo::cli
