// Fetching random bytes from the kernel, with interrupted and short fetches resumed.
#include "platform/system_random.h"

#include <cerrno>
#include <sys/random.h>

namespace vulo::platform {

namespace {

long kernelFetch(void* buffer, std::size_t length, unsigned flags) {
    return ::getrandom(buffer, length, flags);
}

} // namespace

int fillRandom(std::span<std::uint8_t> buffer) {
    return fillRandomThrough(&kernelFetch, buffer);
}

int fillRandomThrough(RandomFetch fetch, std::span<std::uint8_t> buffer) {
    // Up to 256 bytes come whole once the source is seeded, but a signal before that cuts a fetch short.
    std::size_t filled = 0;
    while (filled < buffer.size()) {
        const long got = fetch(buffer.data() + filled, buffer.size() - filled, 0);
        if (got > 0) {
            filled += static_cast<std::size_t>(got);
        } else if (got < 0 && errno == EINTR) {
            continue;
        } else {
            return got < 0 ? errno : EIO;
        }
    }
    return 0;
}

} // namespace vulo::platform
