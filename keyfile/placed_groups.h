// The groups of a table with the place each stands at, as a reader of the table counts it, and how both
// programs name places.
#pragma once

#include "generator/code_group.h"
#include "generator/code_table.h"

#include <compare>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vulo::keyfile {

// Seite, Zeile, Spalte, all counted from 1; ordered as the text is read.
struct GroupPlace {
    int page = 0;
    int row = 0;
    int column = 0;

    friend auto operator<=>(const GroupPlace&, const GroupPlace&) = default;
};

struct PlacedGroup {
    GroupChars letters{};
    GroupPlace place;

    std::string_view text() const { return {letters.data(), letters.size()}; }
};

struct RepeatedGroup {
    GroupChars letters{};
    std::vector<GroupPlace> places; // reading order, at least two
};

// The 5,000 groups of a generated table in reading order: page, row, column. What its text would give
// when read back, without rendering and parsing it.
std::vector<PlacedGroup> placedGroups(const TCodeTable& table);

// Alphabetical by group, and the places of one group in reading order, whatever order they came in.
std::vector<PlacedGroup> sortedByGroup(std::span<const PlacedGroup> groups);

// Every group that stands at more than one place, alphabetically, from groups sorted by sortedByGroup.
std::vector<RepeatedGroup> repeatsAmongSorted(std::span<const PlacedGroup> sorted);

// The number of different groups among groups sorted by sortedByGroup.
int distinctAmongSorted(std::span<const PlacedGroup> sorted);

// "Seite 2, Zeile 23, Spalte 3; Seite 3, Zeile 8, Spalte 2": places as the window's group search and
// vulo-table --verify name them.
std::string placesText(std::span<const GroupPlace> places);

} // namespace vulo::keyfile
