// The table as text: 10 pages of an empty line, a "Seite" header and 50 rows, every line ending in CR LF.
#pragma once

#include "generator/code_table.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace vulo {

inline constexpr std::string_view LineEnd = "\r\n";
inline constexpr std::string_view PageHeaderPrefix = "Seite ";
// A page's empty line and its header come before its rows.
inline constexpr int FirstRowLineInPage = 2;
inline constexpr int LinesPerPage = FirstRowLineInPage + RowCount;
inline constexpr int TableTextLines = PageCount * LinesPerPage;
inline constexpr std::size_t RowLineLength = ColumnCount * GroupLength + (ColumnCount - 1);
// Every page: an empty line, "Seite N" and its rows, each line with CR LF; pages 10 and up have a
// two-digit number.
inline constexpr std::size_t TableTextLength =
    PageCount * (LineEnd.size() + (PageHeaderPrefix.size() + 1 + LineEnd.size()) +
                 RowCount * (RowLineLength + LineEnd.size())) +
    (PageCount - 9);
static_assert(TableTextLength == 30'611);

// The line, counted from 0, that holds row `row` of page `page`.
constexpr int RowLineIndex(int page, int row) {
    return (page - 1) * LinesPerPage + FirstRowLineInPage + (row - 1);
}

// Where the group of column `column` begins in its row's line.
constexpr std::size_t GroupOffsetInRow(int column) {
    return static_cast<std::size_t>(column - 1) * (GroupLength + 1);
}

// "Seite N", the header line of page N, without its line end.
std::string PageHeaderLine(int page);

std::string RenderTableText(const TCodeTable& table);

} // namespace vulo
