// A whole table: 5,000 successors of a starting group, stored page by page, column by column.
#pragma once

#include "generator/code_group.h"
#include "generator/step_draw_source.h"
#include "generator/successor_step.h"

#include <array>
#include <concepts>
#include <optional>
#include <stop_token>

namespace vulo {

inline constexpr int PageCount = 10;
inline constexpr int ColumnCount = 10;
inline constexpr int RowCount = 50;
inline constexpr int GroupsPerTable = PageCount * ColumnCount * RowCount;

class TCodeTable {
public:
    // page 1..10, column 1..10, row 1..50
    GroupChars& at(int page, int column, int row) { return m_entries[slot(page, column, row)]; }
    const GroupChars& at(int page, int column, int row) const { return m_entries[slot(page, column, row)]; }

private:
    static std::size_t slot(int page, int column, int row) {
        return static_cast<std::size_t>(((page - 1) * ColumnCount + (column - 1)) * RowCount + (row - 1));
    }
    std::array<GroupChars, GroupsPerTable> m_entries{};
};

struct GeneratedTable {
    TCodeTable table;
    TCodeGroup lastGroup;
};

// Fills the table in generation order, calling `nextGroup` once per slot for the group to store there,
// unless `stopped` says so before a step: then the table is left part-filled and false returned.
template <typename NextGroupFn, typename StopFn>
requires std::invocable<NextGroupFn&> && std::same_as<std::invoke_result_t<NextGroupFn&>, TCodeGroup> &&
    std::predicate<StopFn&>
bool FillTableUnlessStopped(GeneratedTable& result, NextGroupFn&& nextGroup, StopFn&& stopped) {
    TCodeGroup group;
    for (int page = 1; page <= PageCount; ++page) {
        for (int column = 1; column <= ColumnCount; ++column) {
            for (int row = 1; row <= RowCount; ++row) {
                if (stopped()) {
                    return false;
                }
                group = nextGroup();
                result.table.at(page, column, row) = GroupTextChars(group);
            }
        }
    }
    result.lastGroup = group;
    return true;
}

// Fills the whole table; tests fill it with the window's own step (f_VULO), to show that the generate makes
// the same table as stepping the selectors 5,000 times.
template <typename NextGroupFn>
requires std::invocable<NextGroupFn&> && std::same_as<std::invoke_result_t<NextGroupFn&>, TCodeGroup>
void FillTable(GeneratedTable& result, NextGroupFn&& nextGroup) {
    FillTableUnlessStopped(result, nextGroup, [] { return false; });
}

// 5,000 successor steps from `start`; the start itself is not stored.
GeneratedTable GenerateTable(const TCodeGroup& start, TStepRandom& random);

// The same, stopping between two steps once `stop` is requested: then there is no table.
std::optional<GeneratedTable> GenerateTable(const TCodeGroup& start, TStepRandom& random,
                                            std::stop_token stop);

// The same steps with their draws taken from `draws` instead of the clock-seeded source.
GeneratedTable GenerateTable(const TCodeGroup& start, StepDrawSource& draws);

} // namespace vulo
