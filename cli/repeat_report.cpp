// Putting repeated groups and their places into words.
#include "cli/repeat_report.h"

namespace vulo::cli {

// Words repeated groups in German, as one line per group with its places or as one warning that
// only counts the groups.
std::string describeRepeat(const keyfile::RepeatedGroup& repeat) {
    return std::string(repeat.letters.begin(), repeat.letters.end()) + ": " +
           keyfile::placesText(repeat.places);
}

std::optional<std::string> repeatWarning(std::span<const keyfile::RepeatedGroup> repeats) {
    if (repeats.empty()) {
        return std::nullopt;
    }
    // Noun and verb change together: one repeat gives "1 Gruppe steht", two give "2 Gruppen
    // stehen".
    const std::string what = repeats.size() == 1 ? " Gruppe steht" : " Gruppen stehen";
    return "Warnung: " + std::to_string(repeats.size()) + what +
           " mehrfach in der Tabelle (--verify nennt die Stellen)";
}

} // namespace vulo::cli
