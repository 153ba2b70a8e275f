// Fetching random bytes from the kernel, with interrupted and short fetches resumed.
#include "cli/system_random.h"

#include <cerrno>
#include <sys/random.h>

namespace vulo::cli {

SystemRandomBytes::SystemRandomBytes(FillFn fill)
    : m_fill(fill != nullptr ? fill : &::getrandom)
    , m_next(m_buffer.size()) {}

std::uint8_t SystemRandomBytes::nextByte() {
    if (m_next == m_buffer.size()) {
        refill();
    }
    return m_buffer[m_next++];
}

void SystemRandomBytes::refill() {
    m_next = 0;
    if (m_error != 0) {
        m_buffer.fill(0);
        return;
    }
    // Up to 256 bytes come whole once the source is seeded, but a signal before that cuts a fetch short.
    std::size_t filled = 0;
    while (filled < m_buffer.size()) {
        const ssize_t got = m_fill(m_buffer.data() + filled, m_buffer.size() - filled, 0);
        if (got > 0) {
            filled += static_cast<std::size_t>(got);
        } else if (got < 0 && errno == EINTR) {
            continue;
        } else {
            m_error = got < 0 ? errno : EIO;
            m_buffer.fill(0);
            return;
        }
    }
}

} // namespace vulo::cli
