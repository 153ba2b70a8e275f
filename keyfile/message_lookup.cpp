// Reading a message's places and groups from text, and looking them up in a table both ways.
#include "keyfile/message_lookup.h"

#include "keyfile/table_places.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <optional>
#include <set>

namespace vulo::keyfile {
namespace {

// Spaces inside a line: between the numbers of a place, and between places.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

bool endsLine(char c) {
    return c == '\n' || c == '\r';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The length is checked first, so an overlong text is refused without being searched; exactly
// LongestMessageText bytes are still read. `at` is written only for a NUL byte and otherwise keeps
// the caller's value.
MessageTextFault textFault(std::string_view text, std::size_t& at) {
    if (text.size() > LongestMessageText) {
        return MessageTextFault::TooLong;
    }
    if (const void* nul = std::memchr(text.data(), '\0', text.size())) {
        at = static_cast<std::size_t>(static_cast<const char*>(nul) - text.data());
        return MessageTextFault::NulByte;
    }
    return MessageTextFault::None;
}

// Walks the places of a text, one item at a time.
class PlaceScanner {
public:
    explicit PlaceScanner(std::string_view text)
        : m_text(text) {}

    // Past spaces and separators to the next item; false at the end.
    bool nextItem() {
        while (m_at < m_text.size() && (isSpace(m_text[m_at]) || endsItem(m_text[m_at]))) {
            ++m_at;
        }
        return m_at < m_text.size();
    }

    // To be called only after nextItem() returned true: m_at then stands on a character that is
    // neither space nor separator, so an item takes at least one character and the walk over the
    // text ends.
    TypedPlace item(int position) {
        const std::size_t start = m_at;
        TypedPlace place{position, {}, PlaceFault::Unreadable, {}};
        std::optional<GroupPlace> numbers = readPlace();
        // In "3 12 x4; 5 6 7" readPlace stops at the x; the loop goes on to the semicolon, the
        // item is kept as "3 12 x4", and 5 6 7 is read as the next place.
        if (!numbers) {
            // The item ends with the word it stopped being a place in.
            while (m_at < m_text.size() && !isSpace(m_text[m_at]) && !endsItem(m_text[m_at])) {
                ++m_at;
            }
        }
        std::string_view typed = m_text.substr(start, m_at - start);
        while (!typed.empty() && isSpace(typed.back())) {
            typed.remove_suffix(1);
        }
        place.typed = std::string(typed);
        if (numbers) {
            place.place = *numbers;
            place.fault = tableHas(*numbers) ? PlaceFault::None : PlaceFault::OutOfRange;
        }
        return place;
    }

private:
    static bool endsItem(char c) { return c == ';' || endsLine(c); }

    char peek() const { return m_at < m_text.size() ? m_text[m_at] : '\0'; }

    void skipSpaces() {
        while (m_at < m_text.size() && isSpace(m_text[m_at])) {
            ++m_at;
        }
    }

    // Digits and nothing else; a number too large for any count is no number.
    std::optional<int> number() {
        long long value = 0;
        const std::size_t start = m_at;
        while (m_at < m_text.size() && isDigit(m_text[m_at])) {
            // Held at INT_MAX + 1 once it gets that large, so value * 10 cannot overflow however
            // many digits follow. The digits are still all consumed: 99999999999 ends as
            // 2147483648, is refused below, and leaves m_at behind it.
            value =
                std::min<long long>(value * 10 + (m_text[m_at] - '0'), static_cast<long long>(INT_MAX) + 1);
            ++m_at;
        }
        if (m_at == start || value > INT_MAX) {
            return std::nullopt;
        }
        return static_cast<int>(value);
    }

    // Three numbers: joined by one kind of mark, a comma or a slash, with spaces around it allowed, or
    // by spaces alone. Leaves m_at where it stopped.
    std::optional<GroupPlace> readPlace() {
        std::array<int, 3> numbers{};
        const std::optional<int> first = number();
        if (!first) {
            return std::nullopt;
        }
        numbers[0] = *first;
        const std::size_t afterFirst = m_at;
        skipSpaces();
        // The mark after the first number holds for the whole place: "3,12/4" fails at the slash,
        // "3 12,4" at the comma. A blank stands for no mark, which needs at least one space
        // passed, so "3;" is no place.
        const char mark = peek() == ',' || peek() == '/' ? peek() : ' ';
        if (mark == ' ' && m_at == afterFirst) {
            return std::nullopt;
        }
        for (std::size_t i = 1; i < numbers.size(); ++i) {
            if (mark != ' ') {
                skipSpaces();
                if (peek() != mark) {
                    return std::nullopt;
                }
                ++m_at;
                skipSpaces();
            } else if (i == 2) {
                // The spaces before the second number were passed while looking for the mark; only
                // those before the third remain, and at least one must be there. A line break is
                // no such space, so a place cannot run over two lines.
                const std::size_t afterSecond = m_at;
                skipSpaces();
                if (m_at == afterSecond) {
                    return std::nullopt;
                }
            }
            const std::optional<int> next = number();
            if (!next) {
                return std::nullopt;
            }
            numbers[i] = *next;
        }
        // The place ends where the item does, or where the next one begins.
        if (m_at < m_text.size() && !isSpace(peek()) && !endsItem(peek())) {
            return std::nullopt;
        }
        return GroupPlace{numbers[0], numbers[1], numbers[2]};
    }

    std::string_view m_text;
    std::size_t m_at = 0;
};

bool isWhiteSpace(char c) {
    return isSpace(c) || endsLine(c);
}

bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// A byte that goes on the character before it: a UTF-8 continuation after a byte outside ASCII.
bool continues(std::string_view text, std::size_t i) {
    // Unsigned, as bytes outside ASCII are negative where char is signed. For ä, the bytes C3 A4,
    // the second continues the first. The first byte of a word follows white space or nothing, so
    // it begins a character in every case.
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    return i > 0 && byte(i) >= 0x80 && byte(i) < 0xC0 && byte(i - 1) >= 0x80;
}

// A run of characters that stand together: its text and where each character begins in it.
struct Piece {
    std::string text;
    // Byte offsets into `text`, ascending, the first one 0: "aäb" has 0, 1, 3. length() therefore
    // counts characters, not bytes.
    std::vector<std::size_t> starts;

    std::size_t length() const { return starts.size(); }
};

// Gets the words in text order, then one flush() for the rest. Between calls m_pending holds fewer
// than GroupLength characters, since a piece that reaches the length is passed on at once.
class GroupCollector {
public:
    explicit GroupCollector(std::vector<TypedGroup>& groups)
        : m_groups(groups) {}

    // With abc pending, the word de completes abcde; d alone makes abcd, which waits further; defg
    // would make seven, so abc goes out with the wrong length and defg is taken afresh.
    void word(const Piece& word) {
        if (m_pending.length() > 0) {
            if (m_pending.length() + word.length() <= GroupLength) {
                append(m_pending, word);
                if (m_pending.length() == GroupLength) {
                    flush();
                }
                return;
            }
            flush();
        }
        std::size_t i = 0;
        for (; i + GroupLength <= word.length(); i += GroupLength) {
            emit(slice(word, i, i + GroupLength), GroupLength);
        }
        if (i < word.length()) {
            m_pending = {slice(word, i, word.length()), {}};
            for (std::size_t k = i; k < word.length(); ++k) {
                m_pending.starts.push_back(word.starts[k] - word.starts[i]);
            }
        }
    }

    void flush() {
        if (m_pending.length() > 0) {
            emit(m_pending.text, m_pending.length());
            m_pending = {};
        }
    }

private:
    // The characters `from` to `to` of `word`.
    static std::string slice(const Piece& word, std::size_t from, std::size_t to) {
        const std::size_t end = to < word.length() ? word.starts[to] : word.text.size();
        return word.text.substr(word.starts[from], end - word.starts[from]);
    }

    static void append(Piece& to, const Piece& more) {
        // Before the text is joined: to.text.size() must still be the length without `more`, or
        // the new offsets would be too large.
        for (const std::size_t start : more.starts) {
            to.starts.push_back(to.text.size() + start);
        }
        to.text += more.text;
    }

    void emit(std::string typed, std::size_t length) {
        TypedGroup group{
            static_cast<int>(m_groups.size()) + 1, std::move(typed), GroupFault::None, length, {}};
        // Letters are checked before the length, so abcdä is reported for its ä. Past this test
        // each character is one byte, which lets typed[i] below stand for the i-th letter.
        if (!std::all_of(group.typed.begin(), group.typed.end(), isLetter)) {
            group.fault = GroupFault::NotLetters;
        } else if (length != GroupLength) {
            group.fault = GroupFault::WrongLength;
        } else {
            for (std::size_t i = 0; i < GroupLength; ++i) {
                group.letters[i] = static_cast<char>(group.typed[i] | 0x20); // ASCII lower case
            }
        }
        m_groups.push_back(std::move(group));
    }

    std::vector<TypedGroup>& m_groups;
    Piece m_pending;
};

} // namespace

TypedPlaces readMessagePlaces(std::string_view text) {
    TypedPlaces read;
    read.fault = textFault(text, read.at);
    if (read.fault != MessageTextFault::None) {
        return read;
    }
    PlaceScanner scanner(text);
    while (scanner.nextItem()) {
        read.places.push_back(scanner.item(static_cast<int>(read.places.size()) + 1));
    }
    return read;
}

TypedGroups readMessageGroups(std::string_view text) {
    TypedGroups read;
    read.fault = textFault(text, read.at);
    if (read.fault != MessageTextFault::None) {
        return read;
    }
    GroupCollector collector(read.groups);
    Piece word;
    // One step past the end, so that a last word without white space after it is closed as well;
    // the size test comes first and keeps text[i] from being read there.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || isWhiteSpace(text[i])) {
            if (word.length() > 0) {
                collector.word(word);
                word = {};
            }
            continue;
        }
        if (!continues(text, i)) {
            word.starts.push_back(word.text.size());
        }
        word.text += text[i];
    }
    // A short piece still waiting after the last word becomes a faulty group; without this it
    // would be lost.
    collector.flush();
    return read;
}

// Two copies of the same groups: reading order for finding a place by its index, sorted order for
// searching by letters. The reading need not outlive the table.
MessageTable::MessageTable(const KeyFileReading& reading)
    : m_inReadingOrder(reading.groups)
    , m_sorted(sortedByGroup(reading.groups)) {}

std::vector<GroupPlace> MessageTable::placesOf(const GroupChars& letters) const {
    // The comparison looks at letters alone, so the empty place of the probe has no effect. The
    // search relies on m_sorted being ordered by letters in the same way.
    const auto [first, last] =
        std::equal_range(m_sorted.begin(), m_sorted.end(), PlacedGroup{letters, {}},
                         [](const PlacedGroup& a, const PlacedGroup& b) { return a.letters < b.letters; });
    std::vector<GroupPlace> places;
    for (auto it = first; it != last; ++it) {
        places.push_back(it->place);
    }
    return places;
}

std::vector<EncodedPlace> MessageTable::encode(std::span<const TypedPlace> places) const {
    std::vector<EncodedPlace> encoded;
    encoded.reserve(places.size());
    for (const TypedPlace& place : places) {
        EncodedPlace item{place, {}, {}};
        if (place.fault == PlaceFault::None) {
            const GroupPlace& at = place.place;
            item.letters = m_inReadingOrder.at(indexInReadingOrder(at)).letters;
            for (const GroupPlace& other : placesOf(item.letters)) {
                if (other != at) {
                    item.otherPlaces.push_back(other);
                }
            }
        }
        encoded.push_back(std::move(item));
    }
    return encoded;
}

std::vector<DecodedGroup> MessageTable::decode(std::span<const TypedGroup> groups) const {
    std::vector<DecodedGroup> decoded;
    decoded.reserve(groups.size());
    for (const TypedGroup& group : groups) {
        decoded.push_back(
            {group, group.fault == GroupFault::None ? placesOf(group.letters) : std::vector<GroupPlace>{}});
    }
    return decoded;
}

std::vector<AmbiguousGroup> ambiguousGroups(std::span<const EncodedPlace> encoded) {
    std::vector<AmbiguousGroup> ambiguous;
    std::set<GroupChars> named;
    for (const EncodedPlace& item : encoded) {
        // The set is touched only for groups that stand elsewhere too, so the unset letters of
        // faulty places never get in. A group met at items 2 and 7 is named at 2, with the other
        // places as seen from there.
        if (!item.otherPlaces.empty() && named.insert(item.letters).second) {
            ambiguous.push_back({item.typed.position, item.letters, item.otherPlaces});
        }
    }
    return ambiguous;
}

std::vector<AmbiguousGroup> ambiguousGroups(std::span<const DecodedGroup> decoded) {
    std::vector<AmbiguousGroup> ambiguous;
    std::set<GroupChars> named;
    for (const DecodedGroup& item : decoded) {
        // Here `places` holds the item's own place as well, so it takes more than one to be
        // ambiguous, where encoding asks for at least one other.
        if (item.places.size() > 1 && named.insert(item.typed.letters).second) {
            ambiguous.push_back({item.typed.position, item.typed.letters, item.places});
        }
    }
    return ambiguous;
}

} // namespace vulo::keyfile
