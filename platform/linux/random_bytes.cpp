// The Linux random source: getrandom(2), resumed where a signal cut it short.
#include "platform/system_random.h"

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

const char* randomSourceName() {
    return "getrandom";
}

} // namespace vulo::platform
