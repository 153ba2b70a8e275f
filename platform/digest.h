// SHA-256, for the check code: a hash of our own would have to be trusted; the system's or a known
// library's is.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace vulo::platform {

using Sha256Digest = std::array<std::uint8_t, 32>;

Sha256Digest sha256(std::string_view bytes);

} // namespace vulo::platform
