// Groups with their places: from a generated table, sorted, and the ones that repeat.
#include "keyfile/placed_groups.h"

#include <algorithm>
#include <tuple>

namespace vulo::keyfile {

// Flattens a table into a list, orders it, and reads repeats and counts from runs of equal
// neighbours. Both run readers compare adjacent groups only, so they need sortedByGroup's result:
// in unsorted input one group could form several runs.
std::vector<PlacedGroup> placedGroups(const TCodeTable& table) {
    std::vector<PlacedGroup> groups;
    groups.reserve(GroupsPerTable);
    for (int page = 1; page <= PageCount; ++page) {
        for (int row = 1; row <= RowCount; ++row) {
            for (int column = 1; column <= ColumnCount; ++column) {
                // The table takes column before row, the place row before column; all are ints, so
                // a swap would still compile.
                groups.push_back({table.at(page, column, row), {page, row, column}});
            }
        }
    }
    return groups;
}

std::vector<PlacedGroup> sortedByGroup(std::span<const PlacedGroup> groups) {
    std::vector<PlacedGroup> sorted(groups.begin(), groups.end());
    // By place too, so that the index's order never rests on the order the groups came in.
    std::sort(sorted.begin(), sorted.end(), [](const PlacedGroup& a, const PlacedGroup& b) {
        return std::tie(a.letters, a.place) < std::tie(b.letters, b.place);
    });
    return sorted;
}

std::vector<RepeatedGroup> repeatsAmongSorted(std::span<const PlacedGroup> sorted) {
    std::vector<RepeatedGroup> repeats;
    for (std::size_t first = 0; first < sorted.size();) {
        std::size_t end = first + 1;
        while (end < sorted.size() && sorted[end].letters == sorted[first].letters) {
            ++end;
        }
        // For letters A, A, B the first run spans 0 to 2 and is kept; the second, 2 to 3, has
        // length one and is dropped.
        if (end - first > 1) {
            RepeatedGroup repeat{sorted[first].letters, {}};
            for (std::size_t i = first; i < end; ++i) {
                repeat.places.push_back(sorted[i].place);
            }
            repeats.push_back(std::move(repeat));
        }
        first = end;
    }
    return repeats;
}

int distinctAmongSorted(std::span<const PlacedGroup> sorted) {
    int distinct = 0;
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        // The test for index 0 comes first, so nothing before the start is read; A, A, B adds 1,
        // 0, 1.
        distinct += i == 0 || sorted[i].letters != sorted[i - 1].letters ? 1 : 0;
    }
    return distinct;
}

std::string placesText(std::span<const GroupPlace> places) {
    std::string text;
    for (const GroupPlace& place : places) {
        // The separator is chosen before the append, so none leads the text.
        text += (text.empty() ? "" : "; ") + std::string("Seite ") + std::to_string(place.page) + ", Zeile " +
                std::to_string(place.row) + ", Spalte " + std::to_string(place.column);
    }
    return text;
}

} // namespace vulo::keyfile
