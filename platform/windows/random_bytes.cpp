// The Windows random source: the system's preferred generator through BCryptGenRandom.
#include "platform/system_random.h"

#include <algorithm>
#include <cerrno>
#include <windows.h>

#include <bcrypt.h>

namespace vulo::platform {

// Returns 0 once the whole span is filled, at once for an empty one; after EIO the buffer may be
// only partly random.
int fillRandom(std::span<std::uint8_t> buffer) {
    std::size_t filled = 0;
    while (filled < buffer.size()) {
        // ULONG has 32 bits, so larger sizes go in pieces: 2.5 GiB takes calls of 1, 1 and 0.5
        // GiB.
        const ULONG chunk = static_cast<ULONG>(std::min<std::size_t>(buffer.size() - filled, 1U << 30));
        if (!BCRYPT_SUCCESS(
                ::BCryptGenRandom(nullptr, buffer.data() + filled, chunk, BCRYPT_USE_SYSTEM_PREFERRED_RNG))) {
            return EIO;
        }
        filled += chunk;
    }
    return 0;
}

const char* randomSourceName() {
    return "BCryptGenRandom";
}

} // namespace vulo::platform
