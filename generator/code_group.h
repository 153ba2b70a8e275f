// The five-letter code group: one letter index per position, position 5 leftmost, position 1 rightmost.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace vulo {

inline constexpr int LetterCount = 26;
inline constexpr int NoLetter = -1;
inline constexpr int GroupLength = 5;

struct TCodeGroup {
    // Index[0] holds position 1, Index[4] position 5; each is 0..25 for "a".."z" or NoLetter when empty.
    std::array<int, GroupLength> Index{NoLetter, NoLetter, NoLetter, NoLetter, NoLetter};

    int at(int position) const { return Index[static_cast<std::size_t>(position - 1)]; }
    void set(int position, int letterIndex) { Index[static_cast<std::size_t>(position - 1)] = letterIndex; }

    friend bool operator==(const TCodeGroup&, const TCodeGroup&) = default;
};

using GroupChars = std::array<char, GroupLength>;

// Position 5 first; letter = index + 97, so an empty position shows as the character 96.
inline GroupChars GroupTextChars(const TCodeGroup& group) {
    auto letter = [&](int position) { return static_cast<char>(group.at(position) + 'a'); };
    return {letter(5), letter(4), letter(3), letter(2), letter(1)};
}
std::string GroupText(const TCodeGroup& group);

// Reads five letters "a".."z", position 5 first; anything else is not a group.
std::optional<TCodeGroup> GroupFromText(std::string_view text);

} // namespace vulo
