// The check code of a table: two five-letter groups that partners read to each other to compare copies.
#pragma once

#include "keyfile/placed_groups.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace vulo::keyfile {

// What is hashed: the groups in reading order, five letters each, nothing between, 25,000 bytes for a
// table. Line ends, headers and the final CR LF are not part of it, so neither is which program saved it.
std::string checkCodeInput(std::span<const PlacedGroup> groups);

// The code spelled from a SHA-256 digest: its first eight bytes as a big-endian number, written as ten
// base-26 digits a..z, least significant first: "abcde fghij".
std::string checkCodeFromDigest(const std::array<std::uint8_t, 32>& digest);

// The check code of a table's groups.
std::string checkCode(std::span<const PlacedGroup> groups);

} // namespace vulo::keyfile
