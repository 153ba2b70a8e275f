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

} // namespace vulo::keyfile
