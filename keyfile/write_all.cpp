// Writing whole byte strings through write(2), so that an error number is at hand when a write fails.
#include "keyfile/write_all.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

namespace vulo::keyfile {

int writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written >= 0) {
            bytes.remove_prefix(static_cast<std::size_t>(written));
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            // Standard output may have been left non-blocking by whoever handed it over.
            pollfd wait{fd, POLLOUT, 0};
            ::poll(&wait, 1, -1);
        } else if (errno != EINTR) {
            return errno;
        }
    }
    return 0;
}

} // namespace vulo::keyfile
