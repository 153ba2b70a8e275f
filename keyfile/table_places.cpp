// Places of a read table: checked, looked up, found from a position in its text, and worded.
#include "keyfile/table_places.h"

#include "generator/table_text.h"
#include "keyfile/messages.h"
#include "keyfile/spelling_alphabet.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace vulo::keyfile {
namespace {

struct Coordinate {
    std::string_view name; // as a place names it: "Seite"
    int count;
};

// Index 0, 1 and 2 mean page, row and column in the number arrays below and in `refusedField` too,
// so the order must stay. The names must also form their plural with n, since placeRangesText
// appends that letter: Seite becomes Seiten.
constexpr std::array<Coordinate, 3> Coordinates{
    {{"Seite", PageCount}, {"Zeile", RowCount}, {"Spalte", ColumnCount}}};

// "a", "a und b", "a, b und c".
std::string listed(const std::vector<std::string>& items) {
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // The first item is tested before the last, so a lone item gets no separator; of two items
        // the second is already the last, which gives "a und b".
        text += (i == 0 ? "" : i + 1 == items.size() ? " und " : ", ") + items[i];
    }
    return text;
}

// One number of a typed place: digits with spaces around them, and nothing else.
std::optional<int> typedNumber(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return std::nullopt;
    }
    // A character other than a space was found, so the search from the end succeeds too and at
    // least one character is left; `text.front()` below relies on that.
    text = text.substr(first, text.find_last_not_of(' ') - first + 1);
    int value = 0;
    // Stopping short of the end means that something else follows the digits, as in "12x" or "1
    // 2". A number too large for an int comes back as an error, so it is worded as no place rather
    // than as an absent one.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars takes a minus sign; a place has none.
    if (error != std::errc{} || end != text.data() + text.size() || text.front() == '-') {
        return std::nullopt;
    }
    return value;
}

// The coordinates of `place` that the table has no such number for.
std::vector<std::size_t> absentCoordinates(const GroupPlace& place) {
    const std::array<int, 3> numbers{place.page, place.row, place.column};
    std::vector<std::size_t> absent;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        if (numbers[i] < 1 || numbers[i] > Coordinates[i].count) {
            absent.push_back(i);
        }
    }
    return absent;
}

} // namespace

bool tableHas(const GroupPlace& place) {
    return absentCoordinates(place).empty();
}

// Counts whole pages, then rows, then groups, each from 0: place 3,12,4 gives (2 * 50 + 11) * 10 +
// 3 = 1113. The place must have passed tableHas, for nothing is checked here and page 0 would turn
// into a huge index.
std::size_t indexInReadingOrder(const GroupPlace& place) {
    return static_cast<std::size_t>(((place.page - 1) * RowCount + (place.row - 1)) * ColumnCount +
                                    (place.column - 1));
}

std::string absentCoordinatesText(const GroupPlace& place) {
    const std::array<int, 3> numbers{place.page, place.row, place.column};
    std::vector<std::string> absent;
    for (const std::size_t i : absentCoordinates(place)) {
        absent.push_back(std::string(Coordinates[i].name) + " " + std::to_string(numbers[i]));
    }
    // listed() gives an empty text for no items, so without this test a place the table has would
    // yield the bare ending.
    return absent.empty() ? std::string() : listed(absent) + " gibt es nicht";
}

std::string absentCoordinatesRangesText(const GroupPlace& place) {
    std::vector<std::string> ranges;
    for (const std::size_t i : absentCoordinates(place)) {
        ranges.push_back(std::string(Coordinates[i].name) + " 1 bis " + std::to_string(Coordinates[i].count));
    }
    return listed(ranges);
}

std::string notAPlaceText(std::string_view typed) {
    return quote(typed) + " ist keine Stelle aus Seite, Zeile und Spalte wie 3,12,4";
}

std::string placeRangesText() {
    std::vector<std::string> ranges;
    for (const Coordinate& coordinate : Coordinates) {
        ranges.push_back("die " + std::string(coordinate.name) + "n 1 bis " +
                         std::to_string(coordinate.count));
    }
    return listed(ranges);
}

RequestedPlace requestedPlace(int page, int row, int column) {
    const GroupPlace place{page, row, column};
    if (!tableHas(place)) {
        return {std::nullopt, absentCoordinatesText(place) + "; die Tabelle hat " + placeRangesText()};
    }
    return {place, {}};
}

RequestedPlace requestedPlace(std::string_view typed) {
    std::array<int, 3> numbers{};
    std::string_view rest = typed;
    bool wellTyped = true;
    for (std::size_t i = 0; i < numbers.size() && wellTyped; ++i) {
        const std::size_t comma = rest.find(',');
        const bool last = i + 1 == numbers.size();
        // The last number ends the text; the others end at a comma.
        const std::optional<int> number = typedNumber(last ? rest : rest.substr(0, comma));
        // Too few or too many commas break the form: "3,12" fails at its second number, where no
        // comma follows, and "3,12,4,5" at its third, where "4,5" is left.
        wellTyped = number && (last ? comma == std::string_view::npos : comma != std::string_view::npos);
        numbers[i] = number.value_or(0);
        rest.remove_prefix(last || !wellTyped ? rest.size() : comma + 1);
    }
    if (!wellTyped) {
        return {std::nullopt, notAPlaceText(typed) + "; die Tabelle hat " + placeRangesText()};
    }
    return requestedPlace(numbers[0], numbers[1], numbers[2]);
}

// An empty field, or one with anything but digits, ends the check at once, while numbers out of
// range are gathered and named together: page 11 and column 12 give "Seite 11 und Spalte 12 gibt
// es nicht".
RequestedFields requestedPlace(std::string_view page, std::string_view row, std::string_view column) {
    const std::array<std::string_view, 3> fields{page, row, column};
    std::vector<std::string> missing;
    int firstMissing = -1;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        std::string_view text = fields[i];
        const std::size_t first = text.find_first_not_of(' ');
        text = first == std::string_view::npos ? std::string_view()
                                               : text.substr(first, text.find_last_not_of(' ') - first + 1);
        const std::string name(Coordinates[i].name);
        const auto refused = [&](const std::string& why) {
            return RequestedFields{{std::nullopt, why + "; die Tabelle hat " + placeRangesText()}, int(i)};
        };
        if (text.empty()) {
            return refused(name + " fehlt");
        }
        if (!std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            return refused(quote(fields[i]) + " ist keine Zahl für die " + name);
        }
        // Digits past what an int holds are a number all the same, one the table lacks.
        const std::string_view digits = text.substr(std::min(text.find_first_not_of('0'), text.size() - 1));
        // Leading zeros are off by now, with the last digit kept so that "000" becomes "0". Nine
        // digits always fit a 32-bit int; anything longer is out of range without being converted.
        int value = 0;
        const bool fits =
            digits.size() <= 9 &&
            std::from_chars(digits.data(), digits.data() + digits.size(), value).ec == std::errc{};
        if (!fits || value < 1 || value > Coordinates[i].count) {
            // Names the digits rather than `value`, which stays 0 for a number too long to
            // convert.
            missing.push_back(name + " " + unquoted(digits));
            firstMissing = firstMissing < 0 ? int(i) : firstMissing;
        }
    }
    if (!missing.empty()) {
        return {{std::nullopt, listed(missing) + " gibt es nicht; die Tabelle hat " + placeRangesText()},
                firstMissing};
    }
    // stoi cannot throw here, as each field has passed as digits within its coordinate's range.
    // The untrimmed fields will do: it skips leading spaces and stops at trailing ones.
    RequestedPlace place =
        requestedPlace(std::stoi(std::string(fields[0])), std::stoi(std::string(fields[1])),
                       std::stoi(std::string(fields[2])));
    return {place, -1};
}

// Both tests come before the access, since the index counts on the groups of a whole table.
std::optional<PlacedGroup> groupAt(const KeyFileReading& reading, const GroupPlace& place) {
    if (!reading.wellFormed() || !tableHas(place)) {
        return std::nullopt;
    }
    return reading.groups[indexInReadingOrder(place)];
}

// Compares whole groups, so a part of one finds nothing, and goes on after a hit because the same
// letters may stand at several places.
std::vector<GroupPlace> placesOfGroup(const KeyFileReading& reading, std::string_view letters) {
    std::vector<GroupPlace> places;
    for (const PlacedGroup& group : reading.groups) {
        if (group.text() == letters) {
            places.push_back(group.place);
        }
    }
    return places;
}

std::string placeAnswerShown(const PlacedGroup& group) {
    return placesText(std::span(&group.place, 1)) + ": " + std::string(group.text());
}

std::string placeAnswerSpoken(const PlacedGroup& group) {
    return placesText(std::span(&group.place, 1)) + ": " + lettersApart(group.text());
}

TablePosition tablePositionAt(const KeyFileReading& reading, int line, int offset) {
    if (!reading.wellFormed()) {
        return {};
    }
    // A line above the text counts as the empty line of page 1. This must come before the division
    // and remainder below, which could otherwise turn negative.
    line = std::max(line, 0);
    if (line >= TableTextLines) {
        return {TableLine::AfterTable, 0, {}};
    }
    const int page = line / LinesPerPage + 1;
    const int lineInPage = line % LinesPerPage;
    if (lineInPage < FirstRowLineInPage) {
        return {lineInPage == 0 ? TableLine::EmptyLine : TableLine::PageHeader, page, {}};
    }
    // Each group with the space after it: a caret before the space is still on the group.
    const int column = std::clamp(offset / static_cast<int>(GroupLength + 1), 0, ColumnCount - 1) + 1;
    // The line tests leave just the row lines and the clamp holds the column to 1..10, so the
    // index needs no tableHas. With five-letter groups, offset 5 is still column 1, 6 is column 2,
    // and 60 or more stays at column 10.
    const GroupPlace place{page, lineInPage - FirstRowLineInPage + 1, column};
    return {TableLine::Row, page, reading.groups[indexInReadingOrder(place)]};
}

TablePosition tablePositionAt(std::string_view tableText, int line, int offset) {
    return tablePositionAt(readKeyFileText(tableText), line, offset);
}

std::string tablePositionText(const TablePosition& position) {
    switch (position.line) {
    case TableLine::Row:
        return placeAnswerShown(position.group);
    case TableLine::EmptyLine:
        return "Leerzeile vor Seite " + std::to_string(position.page);
    case TableLine::PageHeader:
        return "Seite " + std::to_string(position.page) + ", Kopfzeile";
    case TableLine::AfterTable:
        return "Leerzeile nach der Tabelle";
    case TableLine::NoTable:
        break;
    }
    return "keine VULO-Tabelle";
}

} // namespace vulo::keyfile
