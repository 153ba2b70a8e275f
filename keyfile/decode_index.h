// The decode index of a table: every group with its place, alphabetically, to print on A4 and Letter.
#pragma once

#include "keyfile/placed_groups.h"

#include <span>
#include <string>
#include <string_view>

namespace vulo::keyfile {

// Printed with lp, plain text goes at 10 characters to the inch within the queue's margins: a generic
// queue's 18-point side margins leave 77 columns on A4 and 80 on Letter, and anything longer wraps. So
// every line is at most 74 characters, five entries of 14 with single spaces between, which still fits
// a printer whose side margins are 11 mm. At that queue's 6 lines to the inch the 1,002 lines take 16
// A4 sheets (64 lines each) or 17 Letter sheets (60 lines each).
inline constexpr int IndexEntriesPerLine = 5;

// A heading line with the check code and the marker's meaning, a line of column headings, then every
// place of every group, sorted by group and then by place, filled along the lines: "abcde*10 23  4"
// is group, "*" when it stands at more than one place (a space otherwise), then Seite in two
// characters, Zeile and Spalte in three. CR LF after every line, ASCII only, no trailing spaces.
std::string renderDecodeIndex(std::span<const PlacedGroup> groups, std::string_view checkCode);

// The index of a table's groups under their own check code: what vulo-table --index writes for a key file,
// and what the window saves and prints for the same table.
std::string decodeIndexOf(std::span<const PlacedGroup> groups);

} // namespace vulo::keyfile
