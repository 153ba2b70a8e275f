// The decode index of a table: every group with its place, alphabetically, laid out for A4 sheets.
#pragma once

#include "keyfile/placed_groups.h"

#include <span>
#include <string>
#include <string_view>

namespace vulo::keyfile {

// Five entries of 15 characters with three spaces between make 87 characters: at 10 points in a
// fixed-width font (6 points a character) that is 184 mm, which leaves A4 sheets 13 mm margins on either
// side. 1,000 lines of entries and two heading lines take 17 sheets at 59 lines a sheet.
inline constexpr int IndexEntriesPerLine = 5;

// A heading line with the check code and the marker's meaning, a line of column headings, then every
// place of every group, sorted by group and then by place, filled along the lines: "abcde*  1 23  4"
// is group, "*" when it stands at more than one place, Seite, Zeile, Spalte. CR LF after every line,
// ASCII only, no trailing spaces.
std::string renderDecodeIndex(std::span<const PlacedGroup> groups, std::string_view checkCode);

} // namespace vulo::keyfile
