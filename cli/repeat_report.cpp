// Finding repeated groups and putting their places into words.
#include "repeat_report.h"

namespace vulo::cli {

std::vector<RepeatedGroup> findRepeats(std::span<const PlacedGroup> groups) {
    const std::vector<PlacedGroup> sorted = sortedByGroup(groups);
    std::vector<RepeatedGroup> repeats;
    for (std::size_t first = 0; first < sorted.size();) {
        std::size_t end = first + 1;
        while (end < sorted.size() && sorted[end].letters == sorted[first].letters) {
            ++end;
        }
        if (end - first > 1) {
            RepeatedGroup repeat{sorted[first].letters, {}};
            for (std::size_t i = first; i < end; ++i) {
                repeat.places.push_back(sorted[i].place);
            }
            repeats.push_back(std::move(repeat));
        }
        first = end;
    }
    return repeats;
}

std::string describeRepeat(const RepeatedGroup& repeat) {
    std::string line(repeat.letters.begin(), repeat.letters.end());
    line += ':';
    for (std::size_t i = 0; i < repeat.places.size(); ++i) {
        const GroupPlace& place = repeat.places[i];
        line += i == 0 ? " " : "; ";
        line += "Seite " + std::to_string(place.page) + ", Zeile " + std::to_string(place.row) + ", Spalte " +
                std::to_string(place.column);
    }
    return line;
}

std::optional<std::string> repeatWarning(std::span<const PlacedGroup> groups) {
    const std::size_t repeated = findRepeats(groups).size();
    if (repeated == 0) {
        return std::nullopt;
    }
    const std::string what = repeated == 1 ? " Gruppe steht" : " Gruppen stehen";
    return "Warnung: " + std::to_string(repeated) + what +
           " mehrfach in der Tabelle (--verify nennt die Stellen)";
}

} // namespace vulo::cli
