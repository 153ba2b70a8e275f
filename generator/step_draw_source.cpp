// Uniform draws from random bytes by rejection.
#include "generator/step_draw_source.h"

namespace vulo {

std::uint8_t UniformBelow(RandomBytes& bytes, unsigned n) {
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
