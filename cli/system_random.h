// The system's cryptographic random source (getrandom), as random bytes for the step draws.
#pragma once

#include "generator/step_draw_source.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <sys/types.h>

namespace vulo::cli {

// Bytes from the kernel's random source, fetched a block at a time. getrandom blocks only until the source
// has been seeded once after boot, and never again.
class SystemRandomBytes final : public RandomBytes {
public:
    // Fills a buffer like getrandom(2) with flags 0; a test passes a stand-in.
    using FillFn = ssize_t (*)(void* buffer, std::size_t length, unsigned flags);

    explicit SystemRandomBytes(FillFn fill = nullptr);

    std::uint8_t nextByte() override;

    // The error number of the first failed fetch, 0 while none failed. After a failure every byte is 0,
    // and whatever was drawn from them must not be used.
    int error() const { return m_error; }

private:
    void refill();

    FillFn m_fill;
    std::array<std::uint8_t, 256> m_buffer{};
    std::size_t m_next;
    int m_error = 0;
};

} // namespace vulo::cli
