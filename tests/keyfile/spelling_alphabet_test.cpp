// The spelling alphabet, letter by letter, and the check code spelled with it as partners take it down.
#include "keyfile/spelling_alphabet.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

namespace vulo::keyfile {
namespace {

struct NameCase {
    char letter;
    std::string_view name;
};

const NameCase NameCases[] = {
    {'a', "Anton"},
    {'b', "Berta"},
    {'c', "Cäsar"},
    {'d', "Dora"},
    {'e', "Emil"},
    {'f', "Friedrich"},
    {'g', "Gustav"},
    {'h', "Heinrich"},
    {'i', "Ida"},
    {'j', "Julius"},
    {'k', "Kaufmann"},
    {'l', "Ludwig"},
    {'m', "Martha"},
    {'n', "Nordpol"},
    {'o', "Otto"},
    {'p', "Paula"},
    {'q', "Quelle"},
    {'r', "Richard"},
    {'s', "Samuel"},
    {'t', "Theodor"},
    {'u', "Ulrich"},
    {'v', "Viktor"},
    {'w', "Wilhelm"},
    {'x', "Xanthippe"},
    {'y', "Ypsilon"},
    {'z', "Zacharias"},
    // Only the letters of a check code have names: not its neighbours in ASCII, capitals or a space.
    {'`', ""},
    {'{', ""},
    {'A', ""},
    {'Z', ""},
    {' ', ""},
    {'\0', ""},
};

void PrintTo(const NameCase& c, std::ostream* out) {
    *out << "'" << c.letter << "'";
}

class SpellingName : public testing::TestWithParam<NameCase> {};

TEST_P(SpellingName, isTheAlphabetsNameForTheLetter) {
    EXPECT_EQ(spellingName(GetParam().letter), GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(Letters, SpellingName, testing::ValuesIn(NameCases), [](const auto& info) {
    const char letter = info.param.letter;
    return letter >= 'a' && letter <= 'z' ? std::string(1, letter) : "code_" + std::to_string(int(letter));
});

struct LineCase {
    const char* name;
    std::string_view code;
    std::string line;
};

const LineCase LineCases[] = {
    {"b_d_p_and_t_apart", "xtdnd kucye",
     "Prüfcode: x t d n d, k u c y e — Xanthippe Theodor Dora Nordpol Dora, Kaufmann Ulrich Cäsar Ypsilon "
     "Emil"},
    // The check code of vulo-table --start qwert --clock 08:15:00.000 --tick 3.
    {"the_worked_tables_code", "ruvfc avybg",
     "Prüfcode: r u v f c, a v y b g — Richard Ulrich Viktor Friedrich Cäsar, Anton Viktor Ypsilon Berta "
     "Gustav"},
    {"every_letter_once_in_two_groups", "abcde fghij",
     "Prüfcode: a b c d e, f g h i j — Anton Berta Cäsar Dora Emil, Friedrich Gustav Heinrich Ida Julius"},
    {"the_same_letter_ten_times", "ppppp ppppp",
     "Prüfcode: p p p p p, p p p p p — Paula Paula Paula Paula Paula, Paula Paula Paula Paula Paula"},
    // A character without a name is said as itself, not dropped: the letters and the names still match.
    {"a_character_without_a_name", "ab1de zzzzz",
     "Prüfcode: a b 1 d e, z z z z z — Anton Berta 1 Dora Emil, Zacharias Zacharias Zacharias Zacharias "
     "Zacharias"},
};

void PrintTo(const LineCase& c, std::ostream* out) {
    *out << c.name;
}

class SpelledCheckCode : public testing::TestWithParam<LineCase> {};

TEST_P(SpelledCheckCode, givesTheLettersThenTheirNamesGroupByGroup) {
    EXPECT_EQ(spelledCheckCodeLine(GetParam().code), GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(Codes, SpelledCheckCode, testing::ValuesIn(LineCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace vulo::keyfile
