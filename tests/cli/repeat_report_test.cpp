// The warning vulo-table gives after writing a table whose groups repeat, and when it stays silent; the
// line --verify gives for each repeated group, with its places as the window's group search names them.
#include "cli/repeat_report.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace vulo::cli {
namespace {

// Gives each text the place its index has on pages of 50 rows with 10 columns, all counted from 1.
// Index 12 becomes page 1, row 2, column 3; index 500 opens page 2. Every text needs at least
// GroupLength characters, since the copy does not check.
std::vector<keyfile::PlacedGroup> placedInOrder(const std::vector<std::string>& texts) {
    std::vector<keyfile::PlacedGroup> groups;
    int slot = 0;
    for (const std::string& text : texts) {
        keyfile::PlacedGroup group;
        std::copy_n(text.begin(), GroupLength, group.letters.begin());
        group.place = {slot / 500 + 1, slot / 10 % 50 + 1, slot % 10 + 1};
        groups.push_back(group);
        ++slot;
    }
    return groups;
}

// An empty optional means that no warning is due.
struct WarningCase {
    const char* name;
    std::vector<std::string> groups;
    std::optional<std::string> warning;

    // Makes GoogleTest print the case name instead of the raw bytes of the struct.
    friend void PrintTo(const WarningCase& c, std::ostream* os) { *os << c.name; }
};

class RepeatWarning : public testing::TestWithParam<WarningCase> {};

TEST_P(RepeatWarning, countsRepeatedGroupsNotPlaces) {
    const WarningCase& c = GetParam();
    // The repeat search takes groups sorted by their letters, while the cases list equal groups
    // apart from each other, so sorting comes first.
    const auto sorted = keyfile::sortedByGroup(placedInOrder(c.groups));
    EXPECT_EQ(repeatWarning(keyfile::repeatsAmongSorted(sorted)), c.warning);
}

const std::string Tail = " mehrfach in der Tabelle (--verify nennt die Stellen)";

// One group at three places still counts as 1 and takes the singular; two groups at two places
// each give 2 and the plural. An empty table stays silent.
INSTANTIATE_TEST_SUITE_P(
    Tables, RepeatWarning,
    testing::Values(WarningCase{"allDifferent", {"abcde", "abcdf", "bbcde", "zzzzz"}, std::nullopt},
                    WarningCase{"oneGroupThreeTimes",
                                {"abcde", "qwert", "zzzzz", "qwert", "qwert"},
                                "Warnung: 1 Gruppe steht" + Tail},
                    WarningCase{"twoGroupsTwice",
                                {"qwert", "abcde", "abcde", "qwert"},
                                "Warnung: 2 Gruppen stehen" + Tail},
                    WarningCase{"nothing", {}, std::nullopt}),
    [](const testing::TestParamInfo<WarningCase>& info) { return info.param.name; });

TEST(RepeatLine, namesEveryPlaceOfTheGroupInReadingOrder) {
    std::vector<std::string> groups(13, "bbbbb");
    groups[0] = "aaaaa";
    // The last letter runs from b to m, so these twelve groups differ from each other and from the
    // first. Only the overwrite of index 12 below creates a repeat.
    for (int slot = 1; slot < 13; ++slot) {
        groups[static_cast<std::size_t>(slot)][4] = static_cast<char>('a' + slot);
    }
    groups[12] = "aaaaa"; // row 2, column 3
    const auto repeats = keyfile::repeatsAmongSorted(keyfile::sortedByGroup(placedInOrder(groups)));
    // Stops the test here if the count is wrong, because front() on an empty list is undefined.
    ASSERT_EQ(repeats.size(), 1u);
    EXPECT_EQ(describeRepeat(repeats.front()),
              "aaaaa: Seite 1, Zeile 1, Spalte 1; Seite 1, Zeile 2, Spalte 3");
    // No places give an empty text, with no stray separator.
    EXPECT_EQ(keyfile::placesText({}), "");
}

} // namespace
} // namespace vulo::cli
