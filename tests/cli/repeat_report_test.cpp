// The warning vulo-table gives after writing a table whose groups repeat, and when it stays silent.
#include "cli/repeat_report.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace vulo::cli {
namespace {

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

struct WarningCase {
    const char* name;
    std::vector<std::string> groups;
    std::optional<std::string> warning;

    friend void PrintTo(const WarningCase& c, std::ostream* os) { *os << c.name; }
};

class RepeatWarning : public testing::TestWithParam<WarningCase> {};

TEST_P(RepeatWarning, countsRepeatedGroupsNotPlaces) {
    const WarningCase& c = GetParam();
    const auto sorted = keyfile::sortedByGroup(placedInOrder(c.groups));
    EXPECT_EQ(repeatWarning(keyfile::repeatsAmongSorted(sorted)), c.warning);
}

const std::string Tail = " mehrfach in der Tabelle (--verify nennt die Stellen)";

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

} // namespace
} // namespace vulo::cli
