// The Linux console: descriptors 0, 1 and 2, and arguments as the bytes the system holds.
#include "platform/console.h"

#include "platform/file_system.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace vulo::platform {

FileHandle standardHandle(StandardStream stream) {
    switch (stream) {
    case StandardStream::Input:
        return STDIN_FILENO;
    case StandardStream::Output:
        return STDOUT_FILENO;
    case StandardStream::Error:
        break;
    }
    return STDERR_FILENO;
}

bool isTerminal(FileHandle file) {
    return ::isatty(static_cast<int>(file)) == 1;
}

bool openForReadingOnly(FileHandle file) {
    const int flags = ::fcntl(static_cast<int>(file), F_GETFL);
    return flags >= 0 && (flags & O_ACCMODE) == O_RDONLY;
}

std::vector<std::string> programArguments(int argc, char** argv) {
    return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>();
}

// A terminal takes UTF-8 as it is, like a file or a pipe.
int writeOutputText(FileHandle file, std::string_view text) {
    return hostFileSystem().writeAll(file, text);
}

int writeErrorText(std::string_view text) noexcept {
    while (!text.empty()) {
        const ssize_t written = ::write(STDERR_FILENO, text.data(), text.size());
        if (written >= 0) {
            text.remove_prefix(static_cast<std::size_t>(written));
        } else if (errno != EINTR) {
            return errno;
        }
    }
    return 0;
}

} // namespace vulo::platform
