// The German spelling alphabet, by which partners spell the check code to each other on the phone.
#pragma once

#include <string>
#include <string_view>

namespace vulo::keyfile {

// The name that spells `letter` a..z ("Anton" for 'a', "Zacharias" for 'z'); empty for any other character.
std::string_view spellingName(char letter);

// "x t d n d": every character of `letters` one apart, so that a screen reader spells them instead of
// reading a word.
std::string lettersApart(std::string_view letters);

// The check code as partners spell it, letters first and then their names, group by group:
// "Prüfcode: x t d n d, k u c y e — Xanthippe Theodor Dora Nordpol Dora, Kaufmann Ulrich Cäsar Ypsilon Emil".
std::string spelledCheckCodeLine(std::string_view checkCode);

} // namespace vulo::keyfile
