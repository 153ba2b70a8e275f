// Writing whole byte strings with every failure seen, including a full disk behind a redirection.
#pragma once

#include <string_view>

namespace vulo::cli {

// Writes all of `bytes` to `fd`; 0 when done, else the system's error number.
int writeAll(int fd, std::string_view bytes);

// Writes all of `text` to standard output; 0 when done, else the system's error number.
int writeStandardOutput(std::string_view text);

} // namespace vulo::cli
