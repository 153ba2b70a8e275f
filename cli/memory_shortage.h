// What vulo-table does when memory runs out: one German line and status 1, also where not even the
// exception that would report it can be made any more.
#pragma once

#include <string_view>

namespace vulo::cli {

inline constexpr std::string_view OutOfMemoryLine =
    "vulo-table: nicht genug Arbeitsspeicher; nichts geschrieben\n";

// From now on a failed allocation writes OutOfMemoryLine to standard error and ends the program with status
// 1, after removing a named temporary key file that is being filled.
void endOnMemoryShortage();

} // namespace vulo::cli
