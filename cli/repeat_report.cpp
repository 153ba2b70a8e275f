// Putting repeated groups and their places into words.
#include "cli/repeat_report.h"

namespace vulo::cli {

std::string describeRepeat(const keyfile::RepeatedGroup& repeat) {
    std::string line(repeat.letters.begin(), repeat.letters.end());
    line += ':';
    for (std::size_t i = 0; i < repeat.places.size(); ++i) {
        const keyfile::GroupPlace& place = repeat.places[i];
        line += i == 0 ? " " : "; ";
        line += "Seite " + std::to_string(place.page) + ", Zeile " + std::to_string(place.row) + ", Spalte " +
                std::to_string(place.column);
    }
    return line;
}

std::optional<std::string> repeatWarning(std::span<const keyfile::RepeatedGroup> repeats) {
    if (repeats.empty()) {
        return std::nullopt;
    }
    const std::string what = repeats.size() == 1 ? " Gruppe steht" : " Gruppen stehen";
    return "Warnung: " + std::to_string(repeats.size()) + what +
           " mehrfach in der Tabelle (--verify nennt die Stellen)";
}

} // namespace vulo::cli
