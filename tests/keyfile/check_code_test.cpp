// The check code partners read to each other: what is hashed, and how a digest is spelled in letters.
#include "keyfile/check_code.h"
#include "tests/keyfile/hand_placed.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace vulo::keyfile {
namespace {

// 64 hex digits as the 32 bytes of a digest, first byte first.
std::array<std::uint8_t, 32> digestFromHex(std::string_view hex) {
    EXPECT_EQ(hex.size(), 64u) << hex;
    std::array<std::uint8_t, 32> digest{};
    for (std::size_t i = 0; i < digest.size() && 2 * i + 1 < hex.size(); ++i) {
        digest[i] = static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(2 * i, 2)), nullptr, 16));
    }
    return digest;
}

// --- A digest spelled in letters -------------------------------------------------------------------

struct DigestCase {
    const char* name;
    std::string_view digest; // hex, first byte first
    std::string code;
};

// The small numbers by hand, least significant digit first: 1 is "b", 25 "z", 26 = 1*26 + 0 "ab",
// 256 (the seventh byte 1) = 9*26 + 22 "wj", 26^5 = 0xb54ba0 an "a" in each of the first five places and
// a "b" after the space, 26^10 = 0x806406972400 needs an eleventh digit and so spells ten "a", one less
// ten "z". The large ones through bc (obase=26) on the first eight bytes, read from the right:
// 0xffffffffffffffff and 0x0100000000000000 (2^56, whose last digit 2^56 mod 26 = 22 is "w" by hand too).
const DigestCase DigestCases[] = {
    {"zero", "0000000000000000000000000000000000000000000000000000000000000000", "aaaaa aaaaa"},
    {"one_in_the_eighth_byte", "0000000000000001000000000000000000000000000000000000000000000000",
     "baaaa aaaaa"},
    {"twenty_five_is_z", "0000000000000019000000000000000000000000000000000000000000000000", "zaaaa aaaaa"},
    {"twenty_six_carries", "000000000000001a000000000000000000000000000000000000000000000000", "abaaa aaaaa"},
    {"one_in_the_seventh_byte", "0000000000000100000000000000000000000000000000000000000000000000",
     "wjaaa aaaaa"},
    {"one_in_the_first_byte", "0100000000000000000000000000000000000000000000000000000000000000",
     "wlnpg sasml"},
    {"sixth_digit_after_the_space", "0000000000b54ba0000000000000000000000000000000000000000000000000",
     "aaaaa baaaa"},
    {"eleventh_digit_dropped", "0000806406972400000000000000000000000000000000000000000000000000",
     "aaaaa aaaaa"},
    {"largest_ten_digits", "00008064069723ff000000000000000000000000000000000000000000000000", "zzzzz zzzzz"},
    {"largest_64_bit_number", "ffffffffffffffff000000000000000000000000000000000000000000000000",
     "pqmuy sxmzc"},
    {"bytes_past_the_eighth_ignored_when_zero",
     "0000000000000000ffffffffffffffffffffffffffffffffffffffffffffffff", "aaaaa aaaaa"},
    {"bytes_past_the_eighth_ignored_when_one",
     "00000000000000010123456789abcdeffedcba98765432100123456789abcdef", "baaaa aaaaa"},
    {"largest_number_with_a_tail", "ffffffffffffffff0102030405060708090a0b0c0d0e0f101112131415161718",
     "pqmuy sxmzc"},
};

void PrintTo(const DigestCase& c, std::ostream* out) {
    *out << c.name;
}

class CheckCodeFromDigest : public testing::TestWithParam<DigestCase> {};

TEST_P(CheckCodeFromDigest, spellsTheFirstEightBytesLeastSignificantLetterFirst) {
    EXPECT_EQ(checkCodeFromDigest(digestFromHex(GetParam().digest)), GetParam().code);
}

INSTANTIATE_TEST_SUITE_P(Digests, CheckCodeFromDigest, testing::ValuesIn(DigestCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- What is hashed, and the code of a few groups --------------------------------------------------

struct GroupsCase {
    const char* name;
    std::vector<PlacedGroup> groups;
    std::string input;
    std::string code;
};

// The codes through `printf '<input>' | sha256sum` and the first eight bytes of the digest through bc
// (obase=26), read from the right: e3b0c44298fc1c14 (nothing at all), 72399361da6a7754 ("abcdefghij"),
// 72de0377b97b69f9 ("fghijabcde"), bf2cb58a68f684d9 ("aaaaaaaaaa"), 601bfac45186c99b ("qwertzzzzzaaaaa").
const GroupsCase GroupsCases[] = {
    {"no_groups", {}, "", "sfmqv agpst"},
    {"two_groups", {placed("abcde", {1, 1, 1}), placed("fghij", {1, 1, 2})}, "abcdefghij", "gzlbh rgnme"},
    // Reading order, not the alphabet: the hash tells a swapped pair of groups.
    {"two_groups_swapped",
     {placed("fghij", {1, 1, 1}), placed("abcde", {1, 1, 2})},
     "fghijabcde",
     "hzwah haxfb"},
    {"a_group_twice", {placed("aaaaa", {1, 1, 1}), placed("aaaaa", {3, 40, 7})}, "aaaaaaaaaa", "xrins mdgbo"},
    {"across_a_row_and_a_page",
     {placed("qwert", {1, 50, 10}), placed("zzzzz", {2, 1, 1}), placed("aaaaa", {2, 1, 2})},
     "qwertzzzzzaaaaa",
     "pezua mwujf"},
};

void PrintTo(const GroupsCase& c, std::ostream* out) {
    *out << c.name;
}

class CheckCodeOfGroups : public testing::TestWithParam<GroupsCase> {};

TEST_P(CheckCodeOfGroups, hashesTheLettersAloneInTheirOrder) {
    EXPECT_EQ(checkCodeInput(GetParam().groups), GetParam().input);
}

TEST_P(CheckCodeOfGroups, isTheSha256OfThoseLettersSpelled) {
    EXPECT_EQ(checkCode(GetParam().groups), GetParam().code);
}

INSTANTIATE_TEST_SUITE_P(Groups, CheckCodeOfGroups, testing::ValuesIn(GroupsCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace vulo::keyfile
