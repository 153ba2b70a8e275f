// Putting a whole message's places, groups and warnings into words.
#include "keyfile/message_wording.h"

#include "keyfile/messages.h"
#include "keyfile/table_places.h"

#include <algorithm>
#include <utility>

namespace vulo::keyfile {
namespace {

std::string numbered(int position) {
    return std::to_string(position) + ". ";
}

std::string lettersOf(const GroupChars& letters) {
    return {letters.begin(), letters.end()};
}

// "Gruppe 7 (bxqpa)": a group of the message, by its number and its letters.
std::string groupNamed(int position, const GroupChars& letters) {
    return "Gruppe " + std::to_string(position) + " (" + lettersOf(letters) + ")";
}

// Items that are letters are shown as the table writes them; anything else as outside text.
std::string received(const DecodedGroup& item) {
    return item.typed.fault == GroupFault::None ? lettersOf(item.typed.letters) : quote(item.typed.typed);
}

// Both callers add the ambiguous groups first and the single items after, so the list must be put
// into message order. Only positions are compared; an ambiguous item gets no second warning,
// because the others are for faults and groups not found.
std::vector<std::string> byPosition(std::vector<std::pair<int, std::string>> warnings) {
    std::stable_sort(warnings.begin(), warnings.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> sentences;
    sentences.reserve(warnings.size());
    for (auto& warning : warnings) {
        sentences.push_back(std::move(warning.second));
    }
    return sentences;
}

} // namespace

std::string encodedLine(const EncodedPlace& item) {
    const TypedPlace& typed = item.typed;
    // A place outside the table and an unreadable one look alike here; encodeWarnings tells them
    // apart. `letters` is set for neither, so the line must end before it is used.
    if (typed.fault != PlaceFault::None) {
        return numbered(typed.position) + quote(typed.typed) + ": unbekannt";
    }
    std::string line =
        numbered(typed.position) + placesText(std::span(&typed.place, 1)) + ": " + lettersOf(item.letters);
    if (!item.otherPlaces.empty()) {
        line += "*, auch " + placesText(item.otherPlaces);
    }
    return line;
}

std::string decodedLine(const DecodedGroup& item) {
    // `places` is empty both for a faulty item and for a group the table lacks, so both end in
    // "unbekannt"; the star stands only with two or more places.
    const std::string marked = received(item) + (item.places.size() > 1 ? "*" : "") + ": ";
    return numbered(item.typed.position) + marked +
           (item.places.empty() ? std::string("unbekannt") : placesText(item.places));
}

std::vector<std::string> encodeWarnings(std::span<const EncodedPlace> encoded) {
    std::vector<std::pair<int, std::string>> warnings;
    // group.places leaves out the place asked for, which is why the sentence says "auch"; in
    // decodeWarnings the list is complete.
    for (const AmbiguousGroup& group : ambiguousGroups(encoded)) {
        warnings.emplace_back(group.position, groupNamed(group.position, group.letters) + " steht auch an " +
                                                  placesText(group.places) +
                                                  ": der Empfänger kann sie nicht eindeutig entschlüsseln");
    }
    for (const EncodedPlace& item : encoded) {
        const TypedPlace& typed = item.typed;
        const std::string named = "Angabe " + std::to_string(typed.position) + ": ";
        if (typed.fault == PlaceFault::Unreadable) {
            warnings.emplace_back(typed.position, named + notAPlaceText(typed.typed));
        } else if (typed.fault == PlaceFault::OutOfRange) {
            warnings.emplace_back(typed.position, named + absentCoordinatesText(typed.place) + "; " +
                                                      absentCoordinatesRangesText(typed.place));
        }
    }
    return byPosition(std::move(warnings));
}

std::vector<std::string> decodeWarnings(std::span<const DecodedGroup> decoded) {
    std::vector<std::pair<int, std::string>> warnings;
    for (const AmbiguousGroup& group : ambiguousGroups(decoded)) {
        warnings.emplace_back(group.position, groupNamed(group.position, group.letters) +
                                                  " steht mehrfach in der Tabelle, an " +
                                                  placesText(group.places) +
                                                  ": welche Stelle gemeint ist, sagt nur der Zusammenhang");
    }
    for (const DecodedGroup& item : decoded) {
        const TypedGroup& typed = item.typed;
        const std::string group = "Gruppe " + std::to_string(typed.position);
        switch (typed.fault) {
        case GroupFault::None:
            // One place needs no warning, and several were dealt with by the loop above; only a
            // group with none is left to report.
            if (item.places.empty()) {
                warnings.emplace_back(typed.position, groupNamed(typed.position, typed.letters) +
                                                          " steht nicht in der Tabelle");
            }
            break;
        case GroupFault::WrongLength:
            // This fault is set only when all characters are letters, so the count can be given in
            // "Buchstaben": abc gives "hat 3 statt 5 Buchstaben".
            warnings.emplace_back(typed.position, group + ": " + quote(typed.typed) + " hat " +
                                                      std::to_string(typed.length) + " statt " +
                                                      std::to_string(GroupLength) + " Buchstaben");
            break;
        case GroupFault::NotLetters:
            warnings.emplace_back(typed.position, group + ": " + quote(typed.typed) +
                                                      " ist keine Gruppe aus Buchstaben a bis z");
            break;
        }
    }
    return byPosition(std::move(warnings));
}

std::string messageTextFaultText(MessageTextFault fault, std::size_t at) {
    switch (fault) {
    case MessageTextFault::NulByte:
        // `at` counts from 0, the sentence from 1: offset 0 is the "1. Byte".
        return "ein NUL-Byte als " + std::to_string(at + 1) +
               ". Byte; eine Nachricht ist Text ohne NUL-Bytes";
    case MessageTextFault::TooLong:
        // "1 MiB" is written out and does not follow LongestMessageText; the two have to be
        // changed together.
        return "mehr als " + std::to_string(LongestMessageText) +
               " Bytes (1 MiB); so lang ist keine Nachricht";
    case MessageTextFault::None:
        break;
    }
    return {};
}

namespace {

// "12 Gruppen", "1 Gruppe", "Keine Gruppe": the head of a summary.
std::string groupsCounted(std::size_t count) {
    if (count == 0) {
        return "Keine Gruppe";
    }
    return std::to_string(count) + (count == 1 ? " Gruppe" : " Gruppen");
}

// "eine steht mehrfach", "2 stehen mehrfach": the groups a warning names as standing more than once.
std::string standingTwice(std::size_t count) {
    return count == 1 ? std::string("eine steht mehrfach") : std::to_string(count) + " stehen mehrfach";
}

std::string joined(const std::vector<std::string>& parts) {
    std::string text;
    for (const std::string& part : parts) {
        text += (text.empty() ? "" : ", ") + part;
    }
    return text;
}

} // namespace

// Unknown places are taken out of the group count, as no group came of them. Ten groups, one of
// them ambiguous, and two unknown places give "10 Gruppen, eine steht mehrfach, 2 Angaben
// unbekannt"; three unknown places alone give "Keine Gruppe, 3 Angaben unbekannt".
std::string encodeSummary(std::span<const EncodedPlace> encoded) {
    const auto unknown =
        static_cast<std::size_t>(std::count_if(encoded.begin(), encoded.end(), [](const EncodedPlace& item) {
            return item.typed.fault != PlaceFault::None;
        }));
    const std::size_t groups = encoded.size() - unknown;
    // Different groups are counted, not items: the same ambiguous group at two positions of the
    // message counts once.
    const std::size_t twice = ambiguousGroups(encoded).size();
    std::vector<std::string> parts{groupsCounted(groups)};
    if (twice > 0) {
        parts.push_back(standingTwice(twice));
    } else if (groups > 0) {
        // Speaks only for the groups found, so it may stand beside unknown places: "2 Gruppen,
        // alle eindeutig, eine Angabe unbekannt".
        parts.emplace_back(groups == 1 ? "eindeutig" : "alle eindeutig");
    }
    if (unknown > 0) {
        parts.push_back(unknown == 1 ? std::string("eine Angabe unbekannt")
                                     : std::to_string(unknown) + " Angaben unbekannt");
    }
    return joined(parts);
}

// Unlike in encodeSummary, the count takes in the unknown items, since they were received as
// groups. Three items with one unknown give "3 Gruppen, eine unbekannt"; "eindeutig" is left out
// as soon as one is unknown.
std::string decodeSummary(std::span<const DecodedGroup> decoded) {
    const auto unknown = static_cast<std::size_t>(std::count_if(
        decoded.begin(), decoded.end(), [](const DecodedGroup& item) { return item.places.empty(); }));
    const std::size_t twice = ambiguousGroups(decoded).size();
    std::vector<std::string> parts{groupsCounted(decoded.size())};
    if (twice > 0) {
        parts.push_back(standingTwice(twice));
    } else if (unknown == 0 && !decoded.empty()) {
        parts.emplace_back(decoded.size() == 1 ? "eindeutig" : "alle eindeutig");
    }
    // When nothing was found, "alle unbekannt" stands instead of a number that the first part has
    // given already. For an empty message both counts are 0, and the first test keeps it out.
    if (unknown > 0 && unknown == decoded.size()) {
        parts.emplace_back(unknown == 1 ? "unbekannt" : "alle unbekannt");
    } else if (unknown > 0) {
        parts.push_back((unknown == 1 ? std::string("eine") : std::to_string(unknown)) + " unbekannt");
    }
    return joined(parts);
}

std::vector<std::string> groupRows(std::span<const EncodedPlace> encoded) {
    constexpr std::size_t GroupsPerRow = 5;
    std::vector<std::string> rows;
    // Twelve items need rows of 5, 5 and 2, and 12 / 5 + 1 is 3; for ten, one more is reserved
    // than used.
    rows.reserve(encoded.size() / GroupsPerRow + 1);
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        // Index 0 opens the first row, so rows.back() is never asked of an empty list. The blank
        // goes before an item, not after it, so no row ends in one.
        if (i % GroupsPerRow == 0) {
            rows.emplace_back();
        } else {
            rows.back() += ' ';
        }
        const EncodedPlace& item = encoded[i];
        // Question marks, as many as a group has letters, keep the columns aligned and show where
        // a group is missing.
        rows.back() += item.typed.fault == PlaceFault::None
                           ? lettersOf(item.letters)
                           : std::string(static_cast<std::size_t>(GroupLength), '?');
    }
    return rows;
}

std::string messageLongerThanText(std::size_t limit) {
    std::string text = "mehr als " + std::to_string(limit) + " Bytes";
    // MiB must be tried first, because each multiple of it is one of KiB too: 2097152 gives "(2
    // MiB)", 65536 "(64 KiB)", and 1000 no bracket.
    if (limit % (1024 * 1024) == 0) {
        text += " (" + std::to_string(limit / (1024 * 1024)) + " MiB)";
    } else if (limit % 1024 == 0) {
        text += " (" + std::to_string(limit / 1024) + " KiB)";
    }
    return text + "; so lang ist keine Nachricht";
}

// This text and the next begin with the verb, so they have to follow the name of the file they
// speak of.
std::string messageOntoKeyFileText() {
    return "ist die Schlüsseldatei der Tabelle; die Nachricht braucht eine eigene Datei";
}

std::string messageOntoKeyFileMeanwhileText() {
    return "ist inzwischen die Schlüsseldatei der Tabelle; sie bleibt unverändert";
}

} // namespace vulo::keyfile
