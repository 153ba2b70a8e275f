// Random bytes a block at a time, and uniform draws from them by rejection.
#include "generator/step_draw_source.h"

#include <utility>

namespace vulo {

// Serves bytes from a 256-byte block and turns them into step draws. The position starts at the
// end of the buffer, so the first fill happens at the first byte asked for, not here.
BlockRandomBytes::BlockRandomBytes(RandomFill fill)
    : m_fill(std::move(fill))
    , m_next(m_buffer.size()) {}

std::uint8_t BlockRandomBytes::nextByte() {
    if (m_next == m_buffer.size()) {
        refill();
    }
    return m_buffer[m_next++];
}

void BlockRandomBytes::refill() {
    m_next = 0;
    // After one failure the source is not asked again, so the first error number stays.
    if (m_error == 0) {
        m_error = m_fill(m_buffer);
    }
    if (m_error != 0) {
        m_buffer.fill(0);
    }
}

std::uint8_t UniformBelow(RandomBytes& bytes, unsigned n) {
    // For 26 the bound is 234: byte 233 gives 25, byte 240 is dropped. Zero is below every bound,
    // so the loop also ends after a failed fill.
    const unsigned bound = acceptedBytesBelow(n);
    for (;;) {
        const unsigned byte = bytes.nextByte();
        if (byte < bound) {
            return static_cast<std::uint8_t>(byte % n);
        }
    }
}

TStepDraws UniformStepDraws::nextDraws() {
    TStepDraws draws;
    draws.a = UniformBelow(m_bytes, 26);
    draws.b = UniformBelow(m_bytes, 26);
    draws.c = UniformBelow(m_bytes, 26);
    draws.d = UniformBelow(m_bytes, 3);
    draws.e = UniformBelow(m_bytes, 2);
    return draws;
}

} // namespace vulo
