// A whole message at once: its places and its groups read from typed or pasted text, and looked up in a
// read table, from places to groups and back, with what stands more than once or not at all.
#pragma once

#include "keyfile/key_file_layout.h"
#include "keyfile/placed_groups.h"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vulo::keyfile {

// The most text a message is read from: far more than any message, little enough to answer at once.
inline constexpr std::size_t LongestMessageText = 1024 * 1024;

// Why a message's text is not read at all.
enum class MessageTextFault {
    None,
    NulByte, // text with a NUL byte is no typed message; `at` is the byte's offset
    TooLong, // more than LongestMessageText bytes
};

// Why one item of a message is not a place the table has.
enum class PlaceFault {
    None,
    Unreadable, // not three numbers joined by commas, slashes or spaces
    OutOfRange, // three numbers, but at least one outside the table
};

// One place of a message as it was typed, counted from 1 in the message.
struct TypedPlace {
    int position = 0;
    std::string typed; // the item as it stands, without the spaces around it
    PlaceFault fault = PlaceFault::None;
    GroupPlace place; // the numbers read; set unless Unreadable
};

struct TypedPlaces {
    MessageTextFault fault = MessageTextFault::None;
    std::size_t at = 0; // NulByte: its offset
    std::vector<TypedPlace> places;
};

// Places as "3,12,4", "3/12/4" or "3 12 4", with spaces allowed around a comma or a slash, separated by
// spaces, semicolons or line breaks. An item that is no place runs to the end of the word where it stops
// being one, and reading goes on after it, so that one typing slip costs one item.
TypedPlaces readMessagePlaces(std::string_view text);

// Why one item of a received message is not a group the table can have.
enum class GroupFault {
    None,
    NotLetters,  // a character other than a letter a to z, in either case
    WrongLength, // letters, but not five
};

// One group of a message as it was received, counted from 1 in the message.
struct TypedGroup {
    int position = 0;
    std::string typed; // the characters as they stand, without the spaces between them
    GroupFault fault = GroupFault::None;
    std::size_t length = 0; // characters, a letter outside ASCII counting as one
    GroupChars letters{};   // in lower case; set when the fault is None
};

struct TypedGroups {
    MessageTextFault fault = MessageTextFault::None;
    std::size_t at = 0;
    std::vector<TypedGroup> groups;
};

// Groups in any case, with spaces and line breaks anywhere: a word is cut into groups of five, and a short
// piece left over goes on with the next word, so that groups written together or split by a space are
// read alike. A short piece that the next word would take past five stands alone, with the wrong length:
// a space is where a sender meant a group to end, and a garbled group then costs only itself.
TypedGroups readMessageGroups(std::string_view text);

// A place of the message with its group and the table's other places of that group.
struct EncodedPlace {
    TypedPlace typed;
    GroupChars letters{};                // set when typed.fault is None
    std::vector<GroupPlace> otherPlaces; // reading order; empty when the group stands only here
};

// A group of the message with every place it stands at; none when it is not in the table or no group.
struct DecodedGroup {
    TypedGroup typed;
    std::vector<GroupPlace> places; // reading order
};

// A read table, sorted once so that each look-up of a long message is a search, not a walk.
class MessageTable {
public:
    // `reading` must be well formed.
    explicit MessageTable(const KeyFileReading& reading);

    std::vector<EncodedPlace> encode(std::span<const TypedPlace> places) const;
    std::vector<DecodedGroup> decode(std::span<const TypedGroup> groups) const;

private:
    std::vector<GroupPlace> placesOf(const GroupChars& letters) const;

    std::vector<PlacedGroup> m_inReadingOrder;
    std::vector<PlacedGroup> m_sorted;
};

// A group that stands at more than one place of the table, named once for a message, at the first item
// where it occurs.
struct AmbiguousGroup {
    int position = 0;
    GroupChars letters{};
    std::vector<GroupPlace> places; // encoding: the other places than that item's; decoding: all of them
};

std::vector<AmbiguousGroup> ambiguousGroups(std::span<const EncodedPlace> encoded);
std::vector<AmbiguousGroup> ambiguousGroups(std::span<const DecodedGroup> decoded);

} // namespace vulo::keyfile
