// Rendering the decode index; the order is the table's groups sorted, the layout fixed widths.
#include "keyfile/decode_index.h"

#include "generator/table_text.h"
#include "keyfile/check_code.h"

#include <cstdio>
#include <vector>

namespace vulo::keyfile {
namespace {

constexpr std::string_view EntrySeparator = " ";
// Fourteen characters like an entry, so that S, Z and Sp stand over the last digit of their
// numbers.
constexpr std::string_view ColumnHeading = "Gruppe S  Z Sp";

std::string entry(const PlacedGroup& group, bool repeated) {
    char numbers[16];
    // The widths are minimums: page 10, row 23, column 4 give "10 23  4", eight characters after
    // the group and its marker.
    std::snprintf(numbers, sizeof numbers, "%2d%3d%3d", group.place.page, group.place.row,
                  group.place.column);
    return std::string(group.text()) + (repeated ? '*' : ' ') + numbers;
}

} // namespace

std::string renderDecodeIndex(std::span<const PlacedGroup> groups, std::string_view checkCode) {
    // With an eleven-character code this line is 22 + 11 + 41 = 74 characters, the full width
    // allowed.
    std::string index =
        "VULO-Index  Pruefcode " + std::string(checkCode) + "  S Seite, Z Zeile, Sp Spalte, * mehrfach";
    index += LineEnd;
    for (int i = 0; i < IndexEntriesPerLine; ++i) {
        index += i == 0 ? "" : EntrySeparator;
        index += ColumnHeading;
    }
    index += LineEnd;

    const std::vector<PlacedGroup> sorted = sortedByGroup(groups);
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        // Sorting puts equal groups side by side, so looking at both neighbours marks the first
        // and last of a run too.
        const bool repeated = (i > 0 && sorted[i - 1].letters == sorted[i].letters) ||
                              (i + 1 < sorted.size() && sorted[i + 1].letters == sorted[i].letters);
        const bool firstInLine = i % IndexEntriesPerLine == 0;
        index += firstInLine ? "" : EntrySeparator;
        index += entry(sorted[i], repeated);
        // The second condition ends a last line of fewer than five entries.
        if (i % IndexEntriesPerLine == IndexEntriesPerLine - 1 || i + 1 == sorted.size()) {
            index += LineEnd;
        }
    }
    return index;
}

// The code depends on the order of the groups, so they must come in reading order, not sorted.
std::string decodeIndexOf(std::span<const PlacedGroup> groups) {
    return renderDecodeIndex(groups, checkCode(groups));
}

} // namespace vulo::keyfile
