// The draws behind a vulo-table table: the system's random source, or the clock, simulated or real and
// paced, sleeping between steps.
#include "cli/table_making.h"

#include "cli/terminal_progress.h"
#include "generator/clock_source.h"
#include "generator/paced_clock.h"
#include "generator/step_random.h"
#include "platform/clock.h"

#include <optional>

namespace vulo::cli {

// Runs one table's steps on the source the options choose: system random bytes, a simulated clock
// or the paced real one. The system source is tested first, so a clock start given with it has no
// effect. Sources refer to each other by reference or pointer, so each stands before its user and
// lives until the table is done. Only the paced path reports progress.
MadeTable makeTable(const Options& options, std::ostream* progress, const RandomFill& systemRandom) {
    if (options.source == DrawSource::System) {
        BlockRandomBytes bytes(systemRandom);
        UniformStepDraws draws(bytes);
        MadeTable made{GenerateTable(options.start, draws)};
        // Read after generation, because blocks are fetched while the table fills; earlier it
        // would still be 0.
        made.randomSourceError = bytes.error();
        return made;
    }
    if (options.clockStart) {
        SteppingClock simulated(*options.clockStart, options.tickMilliseconds);
        TStepRandom random(simulated);
        return {GenerateTable(options.start, random)};
    }
    std::optional<TerminalProgress> shown;
    if (progress != nullptr) {
        shown.emplace(*progress, GroupsPerTable);
    }
    platform::PacingSleep pacing;
    SleepingWait sleeping([&pacing](std::chrono::system_clock::time_point moment) { pacing.until(moment); });
    PacedClock paced(systemClock(), sleeping, [&](int readings) {
        if (shown) {
            shown->show(readings);
        }
    });
    TStepRandom random(paced);
    MadeTable made{GenerateTable(options.start, random)};
    if (shown) {
        shown->clear();
    }
    return made;
}

} // namespace vulo::cli
