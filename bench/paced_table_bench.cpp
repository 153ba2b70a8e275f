// A vulo-table table on the real clock, paced to one reading per step: wall time against the 5,000 ms
// that 5,000 readings need at least, and the share of a core it takes while it mostly sleeps.
#include "cli/options.h"
#include "cli/table_making.h"
#include "generator/code_table.h"
#include "platform/system_random.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <set>
#include <string>

namespace {

using namespace vulo;

double processCpuSeconds() {
    timespec used{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
    return static_cast<double>(used.tv_sec) + static_cast<double>(used.tv_nsec) / 1e9;
}

void BM_PacedRealClockTable(benchmark::State& state) {
    cli::Options options;
    options.source = cli::DrawSource::Clock; // no simulated clock: the real one, paced
    double wallSeconds = 0;
    double cpuSeconds = 0;
    std::size_t distinct = 0;
    for (auto _ : state) {
        const auto wallStart = std::chrono::steady_clock::now();
        const double cpuStart = processCpuSeconds();
        const GeneratedTable generated = cli::makeTable(options, nullptr, platform::fillRandom).generated;
        cpuSeconds += processCpuSeconds() - cpuStart;
        wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();

        std::set<std::string> groups;
        for (int page = 1; page <= PageCount; ++page) {
            for (int column = 1; column <= ColumnCount; ++column) {
                for (int row = 1; row <= RowCount; ++row) {
                    const GroupChars& group = generated.table.at(page, column, row);
                    groups.emplace(group.begin(), group.end());
                }
            }
        }
        distinct += groups.size();
    }
    const auto runs = static_cast<double>(state.iterations());
    state.counters["wall_ms"] = wallSeconds * 1000 / runs;
    state.counters["wall_per_5000ms"] = wallSeconds * 1000 / runs / GroupsPerTable;
    state.counters["cpu_ms"] = cpuSeconds * 1000 / runs;
    state.counters["cpu_per_wall"] = cpuSeconds / wallSeconds;
    state.counters["distinct_groups"] = static_cast<double>(distinct) / runs;
}
BENCHMARK(BM_PacedRealClockTable)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(5);

} // namespace
