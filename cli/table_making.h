// Making the table vulo-table is asked for, with the clock its options choose.
#pragma once

#include "cli/options.h"
#include "generator/code_table.h"

#include <ostream>

namespace vulo::cli {

// With --clock the simulated clock, instant and exact. Otherwise the system clock paced to one reading
// per step, about five seconds a table, with progress shown on `progress` when it is given.
GeneratedTable makeTable(const Options& options, std::ostream* progress);

} // namespace vulo::cli
