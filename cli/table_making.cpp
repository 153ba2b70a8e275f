// The clock behind a vulo-table table: simulated, or the real one paced, sleeping between steps.
#include "cli/table_making.h"

#include "cli/paced_clock.h"
#include "cli/terminal_progress.h"
#include "generator/clock_source.h"
#include "generator/step_random.h"

#include <optional>

namespace vulo::cli {

GeneratedTable makeTable(const Options& options, std::ostream* progress) {
    if (options.clockStart) {
        SteppingClock simulated(*options.clockStart, options.tickMilliseconds);
        TStepRandom random(simulated);
        return GenerateTable(options.start, random);
    }
    std::optional<TerminalProgress> shown;
    if (progress != nullptr) {
        shown.emplace(*progress, GroupsPerTable);
    }
    SleepingWait sleeping;
    PacedClock paced(systemClock(), sleeping, [&](int readings) {
        if (shown) {
            shown->show(readings);
        }
    });
    TStepRandom random(paced);
    GeneratedTable generated = GenerateTable(options.start, random);
    if (shown) {
        shown->clear();
    }
    return generated;
}

} // namespace vulo::cli
