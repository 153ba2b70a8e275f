// Using a read table: from a place to its group and back, from a position in the table's text to the place
// it is on, and how a place asked for and its answer are worded, to show and to say.
#pragma once

#include "keyfile/key_file_layout.h"
#include "keyfile/placed_groups.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vulo::keyfile {

// "die Seiten 1 bis 10, die Zeilen 1 bis 50 und die Spalten 1 bis 10": the places a table has.
std::string placeRangesText();

// Whether a table has `place`, and where it stands among the groups in reading order when it does.
bool tableHas(const GroupPlace& place);
std::size_t indexInReadingOrder(const GroupPlace& place);

// "Seite 0 und Spalte 11 gibt es nicht": the numbers of `place` that the table has no such coordinate
// for; empty when it has them all.
std::string absentCoordinatesText(const GroupPlace& place);

// "Seite 1 bis 10 und Spalte 1 bis 10": the ranges of just those coordinates.
std::string absentCoordinatesRangesText(const GroupPlace& place);

// "„3,12“ ist keine Stelle aus Seite, Zeile und Spalte wie 3,12,4": typed text that is no place.
std::string notAPlaceText(std::string_view typed);

// A place a person asks for: the place when the table has it, else a fragment saying why not that ends
// with the table's ranges, "Zeile 51 gibt es nicht; die Tabelle hat die Seiten 1 bis 10, …" (asSentence
// makes it a sentence for a box).
struct RequestedPlace {
    std::optional<GroupPlace> place;
    std::string refusal;
};

// Seite, Zeile and Spalte as three numbers, as separate fields give them.
RequestedPlace requestedPlace(int page, int row, int column);

// A place as typed: "3,12,4", three numbers with commas between and spaces allowed around each.
RequestedPlace requestedPlace(std::string_view typed);

// Seite, Zeile and Spalte as typed into three fields. A field is taken whole or refused whole: left empty
// ("Seite fehlt; …"), holding anything but digits ("„abc“ ist keine Zahl für die Seite; …"), or a number
// the table lacks, however long ("Seite 2147483648 gibt es nicht; …"). `refusedField` is the first field
// refused, 0 for Seite to 2 for Spalte, so that it can be corrected where it stands.
struct RequestedFields {
    RequestedPlace requested;
    int refusedField = -1;
};
RequestedFields requestedPlace(std::string_view page, std::string_view row, std::string_view column);

// The group at `place`; nothing when the reading is no table or the table has no such place.
std::optional<PlacedGroup> groupAt(const KeyFileReading& reading, const GroupPlace& place);

// Every place `letters` stands at, in reading order; none when the reading is no table.
std::vector<GroupPlace> placesOfGroup(const KeyFileReading& reading, std::string_view letters);

// The answer to a place, to show: "Seite 3, Zeile 12, Spalte 4: hghfv".
std::string placeAnswerShown(const PlacedGroup& group);

// The same for a screen reader, with the group spelled: "Seite 3, Zeile 12, Spalte 4: h g h f v".
std::string placeAnswerSpoken(const PlacedGroup& group);

// What stands at a line of a table's text.
enum class TableLine {
    Row,        // one of a page's 50 rows: `group` is the one the position is on
    EmptyLine,  // the empty line that begins `page`
    PageHeader, // "Seite N", the header of `page`
    AfterTable, // an empty line after the last row
    NoTable,    // the text is not a well-formed table, so no line of it has a place
};

struct TablePosition {
    TableLine line = TableLine::NoTable;
    int page = 0;      // Row, EmptyLine and PageHeader; 0 otherwise
    PlacedGroup group; // Row only
};

// Where a position in a table's text is: `line` counted from 0, `offset` the characters before it in that
// line, as a caret stands (a line of the text with CR LF line ends is a line of the pane). A caret right
// after a group's last letter is still on that group; positions outside the text count as the nearest one
// in it.
TablePosition tablePositionAt(const KeyFileReading& reading, int line, int offset);

// The same for a text that has not been read yet: the table's text, optionally with a key file's final CR LF.
TablePosition tablePositionAt(std::string_view tableText, int line, int offset);

// A position as the status bar names it: "Seite 1, Zeile 37, Spalte 10: hghfv" on a row, and for another
// line what it is ("Seite 2, Kopfzeile", "Leerzeile vor Seite 2", "Leerzeile nach der Tabelle", "keine
// VULO-Tabelle").
std::string tablePositionText(const TablePosition& position);

} // namespace vulo::keyfile
