// The check code through Nettle's SHA-256: a hash of our own would have to be trusted; this one is known,
// and Nettle is small enough for the window to carry from its start.
#include "keyfile/check_code.h"

#include <nettle/sha2.h>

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
    const std::string input = checkCodeInput(groups);
    sha256_ctx context{};
    sha256_init(&context);
    sha256_update(&context, input.size(), reinterpret_cast<const std::uint8_t*>(input.data()));
    std::array<std::uint8_t, SHA256_DIGEST_SIZE> digest{};
    sha256_digest(&context, digest.size(), digest.data());
    return checkCodeFromDigest(digest);
}

} // namespace vulo::keyfile
