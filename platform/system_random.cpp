// Fetching random bytes through a fetch of getrandom's shape, with interrupted and short fetches resumed.
#include "platform/system_random.h"

#include <cerrno>

namespace vulo::platform {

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
