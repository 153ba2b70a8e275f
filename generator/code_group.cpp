// Text form of a code group, both ways.
#include "generator/code_group.h"

namespace vulo {

// Converts between letter indices and text, with position 5 as the first character, and rejects a
// wrong length or a character outside a to z.
std::string GroupText(const TCodeGroup& group) {
    const GroupChars chars = GroupTextChars(group);
    return {chars.begin(), chars.end()};
}

std::optional<TCodeGroup> GroupFromText(std::string_view text) {
    if (text.size() != GroupLength) {
        return std::nullopt;
    }
    TCodeGroup group;
    for (int position = GroupLength; position >= 1; --position) {
        // Position 5 reads text[0] and position 1 reads text[4]; "abcde" thus puts 4 (e) in
        // position 1.
        const char letter = text[static_cast<std::size_t>(GroupLength - position)];
        if (letter < 'a' || letter > 'z') {
            return std::nullopt;
        }
        group.set(position, letter - 'a');
    }
    return group;
}

} // namespace vulo
