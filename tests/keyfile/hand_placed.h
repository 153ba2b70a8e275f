// Groups placed by hand, for tests that need a few of them where a table would hide the point.
#pragma once

#include "keyfile/placed_groups.h"

#include <string_view>

namespace vulo::keyfile {

inline PlacedGroup placed(std::string_view letters, GroupPlace place) {
    PlacedGroup group{{}, place};
    for (std::size_t i = 0; i < group.letters.size(); ++i) {
        group.letters[i] = letters[i];
    }
    return group;
}

} // namespace vulo::keyfile
