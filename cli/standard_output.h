// Writing to standard output with every failure seen, including a full disk behind a redirection.
#pragma once

#include <string_view>

namespace vulo::cli {

// Writes all of `text` to standard output; 0 when done, else the system's error number.
int writeStandardOutput(std::string_view text);

} // namespace vulo::cli
