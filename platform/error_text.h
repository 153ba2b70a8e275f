// What the system itself calls an error, for errors the programs have no wording of their own for.
#pragma once

#include <string>

namespace vulo::platform {

// The system's own German text for an error number, in UTF-8 whatever the locale of this process; empty
// where the machine has no German translation of it (and always on Windows, whose texts follow the
// language of the installation, not the program's).
std::string germanErrorText(int error);

} // namespace vulo::platform
