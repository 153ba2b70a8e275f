// Cost of a whole message of 5,000 places, every place of a table, there and back: reading the text, the
// look-ups and the lines and warnings as vulo-table prints them.
#include "generator/clock_source.h"
#include "generator/code_table.h"
#include "generator/step_random.h"
#include "generator/table_text.h"
#include "keyfile/key_file_layout.h"
#include "keyfile/message_lookup.h"
#include "keyfile/message_wording.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace vulo;
using namespace vulo::keyfile;

const KeyFileReading& table() {
    // The lambda runs on the first call only; later calls return the same reading, so places,
    // groups and look-ups all refer to one table.
    static const KeyFileReading reading = [] {
        SteppingClock clock(millisecondsSinceMidnight(8, 15, 0, 0), 3);
        TStepRandom random(clock);
        // The table goes through its text and back, because the look-ups take a reading of key
        // file text and not a generated table.
        return readKeyFileText(RenderTableText(GenerateTable(*GroupFromText("qwert"), random).table));
    }();
    return reading;
}

// One place a line as page,row,column, counted from 1 with the column running fastest: "1,1,1",
// then "1,1,2", and after the last column "1,2,1".
std::string everyPlace() {
    std::string places;
    for (int page = 1; page <= PageCount; ++page) {
        for (int row = 1; row <= RowCount; ++row) {
            for (int column = 1; column <= ColumnCount; ++column) {
                places +=
                    std::to_string(page) + "," + std::to_string(row) + "," + std::to_string(column) + "\n";
            }
        }
    }
    return places;
}

std::string everyGroup() {
    std::string groups;
    for (const PlacedGroup& group : table().groups) {
        // A line break follows columns 5 and 10, a space the others, so a row of ten groups fills
        // two lines of five.
        groups += std::string(group.text()) + (group.place.column % 5 == 0 ? "\n" : " ");
    }
    return groups;
}

void BM_EncodeFiveThousandPlaces(benchmark::State& state) {
    const std::string places = everyPlace();
    for (auto _ : state) {
        // Made anew in each iteration, so that setting up the look-up counts towards the message's
        // cost, as it does in a single run of vulo-table.
        const MessageTable lookUp(table());
        const std::vector<EncodedPlace> encoded = lookUp.encode(readMessagePlaces(places).places);
        std::string out;
        for (const EncodedPlace& item : encoded) {
            out += encodedLine(item) + '\n';
        }
        // Warnings are worked out from the finished answers and stay inside the timed part, even
        // if there are none to give.
        const std::vector<std::string> warnings = encodeWarnings(encoded);
        benchmark::DoNotOptimize(out.data());
        benchmark::DoNotOptimize(warnings.data());
    }
}
BENCHMARK(BM_EncodeFiveThousandPlaces)->Unit(benchmark::kMillisecond);

void BM_DecodeFiveThousandGroups(benchmark::State& state) {
    // Joining the groups calls table(), so the shared reading exists before the timing starts.
    const std::string groups = everyGroup();
    for (auto _ : state) {
        const MessageTable lookUp(table());
        const std::vector<DecodedGroup> decoded = lookUp.decode(readMessageGroups(groups).groups);
        std::string out;
        for (const DecodedGroup& item : decoded) {
            out += decodedLine(item) + '\n';
        }
        const std::vector<std::string> warnings = decodeWarnings(decoded);
        // Marks the text as used; otherwise the compiler could drop the work that built it.
        benchmark::DoNotOptimize(out.data());
        benchmark::DoNotOptimize(warnings.data());
    }
}
BENCHMARK(BM_DecodeFiveThousandGroups)->Unit(benchmark::kMillisecond);

} // namespace
