// The system's cryptographic random source.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace vulo::platform {

// One fetch as getrandom(2) with flags 0 answers it: the number of bytes fetched, or -1 with errno set.
// Tests hand in a stand-in of this shape.
using RandomFetch = long (*)(void* buffer, std::size_t length, unsigned flags);

// Fills `buffer` whole from the system's random source (getrandom on Linux, BCryptGenRandom on Windows): 0,
// or the error number of the fetch that failed; EIO where the source gave nothing and said no more. The
// Linux source blocks only until it has been seeded once after boot, and never again.
int fillRandom(std::span<std::uint8_t> buffer);

// The system's name of that source, for messages that name it: "getrandom", "BCryptGenRandom".
const char* randomSourceName();

// The same through `fetch`: fetches that a signal interrupted or cut short are resumed, and one that gives
// nothing at all fails with EIO.
int fillRandomThrough(RandomFetch fetch, std::span<std::uint8_t> buffer);

} // namespace vulo::platform
