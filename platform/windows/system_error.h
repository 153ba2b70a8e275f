// What the Windows versions share: names between UTF-8 and UTF-16, and Windows' error codes as the error
// numbers of <cerrno> that the programs word.
#pragma once

#include <string>
#include <string_view>

namespace vulo::platform::windows {

// A Windows error code with no <cerrno> counterpart is passed on as this plus the code, so that it can be
// named as Windows' own.
inline constexpr int WindowsErrorBase = 100000;

int errorNumberOf(unsigned long windowsError);
// The calling thread's last Windows error, as an error number.
int lastError();

std::wstring wide(std::string_view utf8);
std::string narrow(std::wstring_view utf16);

// The access list every key file gets, in the system's own notation (SDDL): the current user alone.
std::string ownerOnlyAccessText();

} // namespace vulo::platform::windows
