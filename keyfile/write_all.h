// Writing whole byte strings with every failure seen, including a full disk behind a redirection.
#pragma once

#include <string_view>

namespace vulo::keyfile {

// Writes all of `bytes` to `fd`; 0 when done, else the system's error number.
int writeAll(int fd, std::string_view bytes);

} // namespace vulo::keyfile
