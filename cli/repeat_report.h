// How vulo-table tells the user about groups that stand more than once in a table.
#pragma once

#include "keyfile/placed_groups.h"

#include <optional>
#include <span>
#include <string>

namespace vulo::cli {

// One line without its line end: "abcde: Seite 1, Zeile 2, Spalte 3; Seite 4, Zeile 5, Spalte 6".
std::string describeRepeat(const keyfile::RepeatedGroup& repeat);

// The one-line warning after writing a table whose groups repeat, saying how many groups (not places)
// do; nothing for a table without repeats.
std::optional<std::string> repeatWarning(std::span<const keyfile::RepeatedGroup> repeats);

} // namespace vulo::cli
