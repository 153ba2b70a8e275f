// The table as text: 10 pages of an empty line, a "Seite" header and 50 rows, every line ending in CR LF.
#pragma once

#include "code_table.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace vulo {

inline constexpr std::string_view LineEnd = "\r\n";
inline constexpr std::string_view PageHeaderPrefix = "Seite ";
inline constexpr int LinesPerPage = 2 + RowCount;
inline constexpr int TableTextLines = PageCount * LinesPerPage;
inline constexpr std::size_t RowLineLength = ColumnCount * GroupLength + (ColumnCount - 1);
// Every page: an empty line, "Seite N" and its rows, each line with CR LF; pages 10 and up have a
// two-digit number.
inline constexpr std::size_t TableTextLength =
    PageCount * (LineEnd.size() + (PageHeaderPrefix.size() + 1 + LineEnd.size()) +
                 RowCount * (RowLineLength + LineEnd.size())) +
    (PageCount - 9);
static_assert(TableTextLength == 30'611);

std::string RenderTableText(const TCodeTable& table);

// A key file's content: the text it is given (a table text, or whatever the window's pane holds) and one
// more CR LF. Both the window and the command-line tool write key files in this layout.
std::string KeyFileText(std::string_view text);

enum class TableTextFault {
    None,
    MissingLineEnd,     // a line does not end in CR LF (a lone CR or LF, or the text stops mid-line)
    EmptyLineExpected,  // the line before a page header is not empty
    PageHeaderExpected, // not "Seite N" for the page that should start here
    BadRow,             // not ten groups of five letters a..z with single spaces
    MissingLines,       // the text ends before the last row of page 10
    TrailingText,       // more than one optional empty line after the table
};

struct TableTextCheck {
    TableTextFault fault = TableTextFault::None;
    int line = 0; // 1-based number of the first bad line; 0 when well formed
    int groups = 0;
    int distinctGroups = 0;

    bool wellFormed() const { return fault == TableTextFault::None; }
};

// Checks the layout a key file has: the table text, optionally followed by one more CR LF.
TableTextCheck VerifyTableText(std::string_view text);

} // namespace vulo
