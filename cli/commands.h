// vulo-table's commands: the arguments parsed, the work done on a console, an exit status returned.
#pragma once

#include "cli/console.h"
#include "generator/step_draw_source.h"
#include "platform/system.h"
#include "platform/system_random.h"

#include <string>
#include <vector>

namespace vulo::cli {

// One rule for every command: 2 when the arguments ask for something that is refused before any work
// (a bad option, an input that cannot be read, a target that may not or cannot be written), 1 when the
// work itself fails (a malformed key file, a failed write, standard output closed or full).
inline constexpr int ExitOk = 0;
inline constexpr int ExitFailed = 1;
inline constexpr int ExitRefused = 2;

// Runs vulo-table with `arguments` (without the program's name); every message goes to `console` as
// one line on standard error. Files are read and written through `system`; a table's draws come from
// `random` unless the options choose the clock.
int runVuloTable(const std::vector<std::string>& arguments, Console& console,
                 platform::System system = platform::hostSystem(),
                 const RandomFill& random = platform::fillRandom);

} // namespace vulo::cli
