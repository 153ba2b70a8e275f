// Making the table vulo-table is asked for, with the clock or the random source its options choose.
#pragma once

#include "cli/options.h"
#include "generator/code_table.h"
#include "generator/step_draw_source.h"

#include <ostream>

namespace vulo::cli {

struct MadeTable {
    GeneratedTable generated;
    // The error number when the system's random source failed; the table is not to be used then.
    int randomSourceError = 0;
};

// By default every draw from `systemRandom`, the system's random source, at once. With --clock the simulated
// clock, instant and exact. With --source clock alone the system clock paced to one reading per step, about
// five seconds a table, with progress shown on `progress` when it is given.
MadeTable makeTable(const Options& options, std::ostream* progress, const RandomFill& systemRandom);

} // namespace vulo::cli
