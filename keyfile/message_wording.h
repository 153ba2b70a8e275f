// A whole message's result in words, the same in vulo-table and the window: one line per item, and one
// sentence fragment per warning, with the item it is about named by its number in the message.
#pragma once

#include "keyfile/message_lookup.h"

#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace vulo::keyfile {

// "1. Seite 3, Zeile 12, Spalte 4: rldzb"; a group that stands elsewhere too is marked with "*" and its
// other places, "2. Seite 7, Zeile 26, Spalte 2: rzzxx*, auch Seite 3, Zeile 33, Spalte 10"; an item that
// is no place of the table keeps its line, "3. „3,51,4“: unbekannt".
std::string encodedLine(const EncodedPlace& item);

// "1. rldzb: Seite 3, Zeile 12, Spalte 4"; a group at several places is marked with "*" and has all of
// them, "2. rzzxx*: Seite 3, Zeile 33, Spalte 10; Seite 7, Zeile 26, Spalte 2"; one that is not in the
// table, or no group, keeps its line, "3. hghfq: unbekannt", "4. „hghf“: unbekannt".
std::string decodedLine(const DecodedGroup& item);

// What the writer of a message must know, in the order of the items: every group the receiver cannot
// decode to one place, once, and every item that is no place of the table.
std::vector<std::string> encodeWarnings(std::span<const EncodedPlace> encoded);

// What the receiver must know, in the order of the items: every group that stands at several places,
// once, and every group that is not in the table or no group.
std::vector<std::string> decodeWarnings(std::span<const DecodedGroup> decoded);

// Why a message's text is not read at all: "ein NUL-Byte als 18. Byte; eine Nachricht ist Text ohne
// NUL-Bytes". Completes "Standardeingabe: …".
std::string messageTextFaultText(MessageTextFault fault, std::size_t at);

// What is heard first of an encoded message, and read above it: how many groups it has, how many of them
// stand at other places of the table too (each once, as the warnings name them), and how many items are no
// place of the table. "12 Gruppen, alle eindeutig", "12 Gruppen, eine steht mehrfach", "10 Gruppen, 2
// stehen mehrfach, eine Angabe unbekannt", "Keine Gruppe".
std::string encodeSummary(std::span<const EncodedPlace> encoded);

// The same for a received message, every item counted as a group: "12 Gruppen, eine steht mehrfach, 2
// unbekannt", "1 Gruppe, eindeutig", "3 Gruppen, alle unbekannt".
std::string decodeSummary(std::span<const DecodedGroup> decoded);

// An encoded message as it is sent: five groups to a row, a space between them. An item that is no place
// of the table stands as "?????", which no table holds, so that the writer sees the gap and no group after
// it moves to another number.
std::vector<std::string> groupRows(std::span<const EncodedPlace> encoded);

// Why a message longer than `limit` bytes is not taken, for a reader that takes less than vulo-table:
// "mehr als 65536 Bytes (64 KiB); so lang ist keine Nachricht".
std::string messageLongerThanText(std::size_t limit);

// A message's words saved onto the key file of its table would lose the table: "ist die Schlüsseldatei
// der Tabelle; die Nachricht braucht eine eigene Datei". Completes "„NAME“ …".
std::string messageOntoKeyFileText();
// The same found only as the file is written: "ist inzwischen die Schlüsseldatei der Tabelle; sie bleibt
// unverändert".
std::string messageOntoKeyFileMeanwhileText();

} // namespace vulo::keyfile
