// Cost of a table against its floor: every step must read the clock once, and the text is copied once.
#include "generator/clock_source.h"
#include "generator/code_table.h"
#include "generator/step_random.h"
#include "generator/table_text.h"

#include <benchmark/benchmark.h>

namespace {

using namespace vulo;

// Rendering is timed together with generation, so one iteration is the whole cost of a table's
// text. The random source and the start group are made once, before the loop, and serve every
// iteration.
void BM_TableWithText(benchmark::State& state) {
    TStepRandom random(systemClock());
    const TCodeGroup start = *GroupFromText("aaaaa");
    for (auto _ : state) {
        const GeneratedTable generated = GenerateTable(start, random);
        std::string text = RenderTableText(generated.table);
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(BM_TableWithText);

// One iteration makes GroupsPerTable readings, not one, so its time can be set directly against an
// iteration of BM_TableWithText.
void BM_ClockReads(benchmark::State& state) {
    ClockSource& clock = systemClock();
    for (auto _ : state) {
        for (int i = 0; i < GroupsPerTable; ++i) {
            benchmark::DoNotOptimize(clock.millisecondsSinceMidnightUtc());
        }
    }
}
BENCHMARK(BM_ClockReads);

void BM_RenderText(benchmark::State& state) {
    FixedClock noon(millisecondsSinceMidnight(12, 0, 0, 0));
    TStepRandom random(noon);
    // Made before the loop, so that only the rendering is timed.
    const GeneratedTable generated = GenerateTable(*GroupFromText("aaaaa"), random);
    for (auto _ : state) {
        std::string text = RenderTableText(generated.table);
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(BM_RenderText);

void BM_TextCopy(benchmark::State& state) {
    // Built at full length before the loop; an iteration then pays only for the copy, the floor
    // for BM_RenderText.
    const std::string text(TableTextLength, 'a');
    for (auto _ : state) {
        std::string copy = text;
        benchmark::DoNotOptimize(copy.data());
    }
}
BENCHMARK(BM_TextCopy);

} // namespace
