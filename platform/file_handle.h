// An open file as the system hands it out: a descriptor on Linux, a handle on Windows.
#pragma once

#include <cstdint>

namespace vulo::platform {

using FileHandle = std::intptr_t;

// No open file: -1 is both an invalid descriptor and INVALID_HANDLE_VALUE.
inline constexpr FileHandle NoFile = -1;

} // namespace vulo::platform
