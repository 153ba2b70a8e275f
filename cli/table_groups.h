// The groups of a table text with the place each stands at, as a reader of the table counts it.
#pragma once

#include "code_group.h"

#include <compare>
#include <span>
#include <string_view>
#include <vector>

namespace vulo::cli {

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

// The 5,000 groups of a text that VerifyTableText accepts, in reading order: page, row, column.
std::vector<PlacedGroup> groupsInReadingOrder(std::string_view tableText);

// Alphabetical by group; the places of one group keep reading order.
std::vector<PlacedGroup> sortedByGroup(std::span<const PlacedGroup> groups);

} // namespace vulo::cli
