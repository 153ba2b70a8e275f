// A bounded read: a non-blocking open, a check of the kind of file, then at most one byte past the limit.
#include "keyfile/bounded_read.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vulo::keyfile {
namespace {

// Fills `input.bytes` from `fd` until end of file or limit + 1 bytes.
void readUpTo(int fd, std::size_t limit, BoundedInput& input) {
    input.bytes.resize(limit + 1);
    std::size_t filled = 0;
    while (filled < input.bytes.size()) {
        const ssize_t got = ::read(fd, input.bytes.data() + filled, input.bytes.size() - filled);
        if (got > 0) {
            filled += static_cast<std::size_t>(got);
        } else if (got == 0) {
            break;
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            // Standard input may have been left non-blocking by whoever handed it over.
            pollfd wait{fd, POLLIN, 0};
            ::poll(&wait, 1, -1);
        } else if (errno != EINTR) {
            input.error = errno;
            break;
        }
    }
    input.bytes.resize(filled);
    input.tooLong = filled > limit;
}

// Standard input may be a file too, and may be the very file that is to be written.
void identify(int fd, BoundedInput& input) {
    struct stat info {};
    if (::fstat(fd, &info) == 0) {
        input.device = info.st_dev;
        input.inode = info.st_ino;
    }
}

} // namespace

BoundedInput readBoundedInput(const std::string& path, std::size_t limit, int standardInput) {
    BoundedInput input;
    if (path == "-") {
        identify(standardInput, input);
        readUpTo(standardInput, limit, input);
        return input;
    }
    // O_NONBLOCK: a FIFO without a writer would otherwise hold the open for ever.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        input.error = errno;
        return input;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        input.error = errno;
    } else if (!S_ISREG(info.st_mode)) {
        input.notRegularMode = static_cast<unsigned>(info.st_mode);
    } else {
        input.device = info.st_dev;
        input.inode = info.st_ino;
        readUpTo(fd, limit, input);
    }
    ::close(fd);
    return input;
}

} // namespace vulo::keyfile
