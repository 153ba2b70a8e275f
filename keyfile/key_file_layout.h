// What a key file holds: the table text and one more CR LF, read back once into its groups and places.
#pragma once

#include "generator/table_text.h"
#include "keyfile/placed_groups.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vulo::keyfile {

// A new key file holds its text and one more CR LF; this is the longest well-formed one.
inline constexpr std::size_t LongestKeyFile = TableTextLength + LineEnd.size();

// A key file's content: the text it is given (a table text, or whatever the window's pane holds) and one
// more CR LF. Both the window and vulo-table write key files in this layout.
std::string keyFileText(std::string_view text);

enum class LayoutFault {
    None,
    MissingLineEnd,     // a line does not end in CR LF (a lone CR or LF, or the text stops mid-line)
    EmptyLineExpected,  // the line before a page header is not empty
    PageHeaderExpected, // not "Seite N" for the page that should start here
    BadRow,             // not ten groups of five letters a..z with single spaces
    MissingLines,       // the text ends before the last row of page 10
    TrailingText,       // more than one optional empty line after the table
};

// One reading of a key file's text: either its groups with their places, or the first line that breaks
// the layout and what stands there.
struct KeyFileReading {
    LayoutFault fault = LayoutFault::None;
    int line = 0;         // 1-based number of the first bad line; 0 when well formed
    std::string found;    // that line as it stands, without its line end, cut after FoundLimit bytes
    int expectedPage = 0; // the page whose empty line or header belongs at `line`

    std::vector<PlacedGroup> groups; // reading order: page, row, column; all 5,000 when well formed
    std::vector<RepeatedGroup> repeats;
    int distinctGroups = 0;

    bool wellFormed() const { return fault == LayoutFault::None; }
};

// Enough of a bad line to show it; a message shortens it further.
inline constexpr std::size_t FoundLimit = 200;

// Reads the table text, optionally followed by one more CR LF, as a key file holds it.
KeyFileReading readKeyFileText(std::string_view text);

} // namespace vulo::keyfile
