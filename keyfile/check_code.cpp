// The check code: ten letters from the SHA-256 of a table's groups.
#include "keyfile/check_code.h"

#include "platform/digest.h"

namespace vulo::keyfile {

std::string checkCodeInput(std::span<const PlacedGroup> groups) {
    std::string input;
    input.reserve(groups.size() * GroupLength);
    for (const PlacedGroup& group : groups) {
        input += group.text();
    }
    return input;
}

std::string checkCodeFromDigest(const std::array<std::uint8_t, 32>& digest) {
    std::uint64_t number = 0;
    for (std::size_t i = 0; i < 8; ++i) {
        number = number << 8 | digest[i];
    }
    // 26^10 is just over 2^47, so 64 bits hold ten letters some 130,000 times over: the bias of the
    // letters is below 1e-5.
    std::string code;
    for (int letter = 0; letter < 2 * GroupLength; ++letter) {
        if (letter == GroupLength) {
            code += ' ';
        }
        code += static_cast<char>('a' + number % LetterCount);
        number /= LetterCount;
    }
    return code;
}

std::string checkCode(std::span<const PlacedGroup> groups) {
    return checkCodeFromDigest(platform::sha256(checkCodeInput(groups)));
}

} // namespace vulo::keyfile
