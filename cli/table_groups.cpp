// Reading the groups and their places out of a well-formed table text.
#include "table_groups.h"

#include "table_text.h"

#include <algorithm>

namespace vulo::cli {

// Cuts a table text into lines and fixed-width columns to list groups with their places, and sorts
// a copy of such a list so that equal groups become neighbours.
std::vector<PlacedGroup> groupsInReadingOrder(std::string_view tableText) {
    std::vector<PlacedGroup> groups;
    groups.reserve(GroupsPerTable);
    std::string_view rest = tableText;
    for (int index = 0; index < TableTextLines && !rest.empty(); ++index) {
        const std::size_t end = rest.find(LineEnd);
        const std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + LineEnd.size());
        const int lineInPage = index % LinesPerPage;
        // The length check also keeps the fixed offsets below from reading past a short line.
        if (lineInPage < 2 || line.size() != RowLineLength) {
            continue; // the empty line and the "Seite" header
        }
        for (int column = 1; column <= ColumnCount; ++column) {
            PlacedGroup group;
            // One character separates neighbouring groups: with a GroupLength of 5, column 3
            // starts at 2 * 6 = 12.
            std::copy_n(line.begin() + (column - 1) * (GroupLength + 1), GroupLength, group.letters.begin());
            group.place = {index / LinesPerPage + 1, lineInPage - 1, column};
            groups.push_back(group);
        }
    }
    return groups;
}

std::vector<PlacedGroup> sortedByGroup(std::span<const PlacedGroup> groups) {
    std::vector<PlacedGroup> sorted(groups.begin(), groups.end());
    // Only letters are compared, so an unstable sort could shuffle the places of equal groups.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const PlacedGroup& a, const PlacedGroup& b) { return a.letters < b.letters; });
    return sorted;
}

} // namespace vulo::cli
