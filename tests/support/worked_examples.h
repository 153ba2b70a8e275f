// The published worked examples that tests of the generator, the window and the printout share.
#pragma once

#include "generator/clock_source.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace vulo::worked {

inline constexpr std::uint32_t Midnight = millisecondsSinceMidnight(0, 0, 0, 0);
inline constexpr std::uint32_t Noon = millisecondsSinceMidnight(12, 0, 0, 0);
inline constexpr std::uint32_t LastMillisecond = millisecondsSinceMidnight(23, 59, 59, 999);

// Successive groups from `start` under a clock that begins at `firstReading` and moves `tick` ms per step.
struct Sequence {
    const char* name;
    const char* start;
    std::uint32_t firstReading;
    std::uint32_t tick;
    std::vector<std::string> groups;
};

inline void PrintTo(const Sequence& sequence, std::ostream* os) {
    *os << sequence.start << " from " << sequence.firstReading << " ms, tick " << sequence.tick << " ms";
}

inline const std::vector<Sequence> Sequences{
    {"midnight_from_aaaaa", "aaaaa", Midnight, 0, {"aabab", "aacac", "aadad", "aaeae"}},
    {"midnight_from_zzzzz", "zzzzz", Midnight, 0, {"zzbza", "zzdzb", "zzfzc", "zzhzd"}},
    {"noon_from_aaaaa", "aaaaa", Noon, 0, {"aabkj", "aadus", "aafeb", "aagok", "aaiyt"}},
    {"last_millisecond", "aaaaa", LastMillisecond, 0, {"aadus", "aagok", "aajic", "aamcu"}},
    {"tick_from_midnight", "aaaaa", Midnight, 1, {"aabab", "aadcc", "aaeid", "aajof", "aanoi", "aapsm"}},
    // In the eighth step p3 reaches 27 and carries d = 2 into position 4, which reaches 27 in turn; e = 0.
    {"tick_from_noon_carries_into_position_4",
     "zzzzz",
     Noon,
     1,
     {"zzbji", "zznvs", "zzowd", "zzrkp", "zzucc", "zzxup", "zzzhd", "zbbxs"}},
};

// The table of aaaaa under a clock that stays at midnight: its first and last row lines, and the group the
// selectors show afterwards.
inline constexpr std::string_view MidnightFirstRow =
    "aabab aazaz aaxax aavav aatat aarar aapap aanan aalal aajaj";
inline constexpr std::string_view MidnightLastRow =
    "aaaaa aayay aawaw aauau aasas aaqaq aaoao aamam aakak aaiai";
inline constexpr std::string_view MidnightLastGroup = "aaiai";

// The table of aaaaa when every step reads the clock a millisecond after the step before, starting at
// midnight, as a paced table on a quick machine would: `vulo-table --clock 00:00:00.000 --tick 1`.
inline constexpr std::string_view TickFromMidnightFirstRow =
    "aabab aaysf aeciu ahuru aiyeh ajztd annzo axhzj abasr afgxk";
inline constexpr std::string_view TickFromMidnightLastRow =
    "bwgzo baqfc bbayb bcgik bcerg bfoin bhufj bkekn blvbd bokke";
inline constexpr std::string_view TickFromMidnightLastGroup = "bokke";

} // namespace vulo::worked
