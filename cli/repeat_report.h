// Groups that stand more than once in a table, and how vulo-table tells the user about them.
#pragma once

#include "table_groups.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vulo::cli {

struct RepeatedGroup {
    GroupChars letters{};
    std::vector<GroupPlace> places; // reading order, at least two
};

// Every group that stands at more than one place, alphabetically.
std::vector<RepeatedGroup> findRepeats(std::span<const PlacedGroup> groups);

// One line without its line end: "abcde: Seite 1, Zeile 2, Spalte 3; Seite 4, Zeile 5, Spalte 6".
std::string describeRepeat(const RepeatedGroup& repeat);

// The one-line warning after writing a table whose groups repeat, saying how many groups (not places)
// do; nothing for a table without repeats.
std::optional<std::string> repeatWarning(std::span<const PlacedGroup> groups);

} // namespace vulo::cli
