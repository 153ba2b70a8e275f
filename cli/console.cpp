// The process's own standard streams as vulo-table's console.
#include "cli/console.h"

#include "platform/console.h"

#include <streambuf>
#include <string>

namespace vulo::cli {

// Standard error, a line at a time: what the platform writes must be whole lines, so that a Windows
// console shows each character right and a file gets CR LF once per line.
class ProcessConsole::ErrorText final : public std::streambuf {
protected:
    int_type overflow(int_type c) override {
        if (c != traits_type::eof()) {
            m_pending += traits_type::to_char_type(c);
            if (c == '\n') {
                sync();
            }
        }
        return traits_type::not_eof(c);
    }

    std::streamsize xsputn(const char* text, std::streamsize count) override {
        m_pending.append(text, static_cast<std::size_t>(count));
        if (m_pending.find('\n') != std::string::npos) {
            sync();
        }
        return count;
    }

    int sync() override {
        if (!m_pending.empty()) {
            platform::writeErrorText(m_pending);
            m_pending.clear();
        }
        return 0;
    }

private:
    std::string m_pending;
};

ProcessConsole::ProcessConsole()
    : m_errorText(std::make_unique<ErrorText>())
    , m_error(std::make_unique<std::ostream>(m_errorText.get())) {}

ProcessConsole::~ProcessConsole() {
    m_error->flush();
}

// Written straight to the system rather than through std::cout, so that a full disk or a closed pipe
// behind a redirection is seen at the write that meets it, not lost in a buffer, and no byte is translated
// on its way to a file or pipe; a Windows console gets the same text as characters.
int ProcessConsole::output(std::string_view bytes) {
    return platform::writeOutputText(standardOutput(), bytes);
}

std::ostream& ProcessConsole::error() {
    return *m_error;
}

bool ProcessConsole::errorIsTerminal() const {
    return platform::isTerminal(platform::standardHandle(platform::StandardStream::Error));
}

platform::FileHandle ProcessConsole::standardOutput() const {
    return platform::standardHandle(platform::StandardStream::Output);
}

platform::FileHandle ProcessConsole::standardInput() const {
    return platform::standardHandle(platform::StandardStream::Input);
}

} // namespace vulo::cli
