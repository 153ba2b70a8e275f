// The spelling alphabet's names and the spelled check code line.
#include "keyfile/spelling_alphabet.h"

#include <array>
#include <vector>

namespace vulo::keyfile {
namespace {

// DIN 5009 with its names before 2022, which partners learned and say on the phone themselves; its 2022 city
// names are still rarely heard. Dora and Theodor, Berta and Paula keep b, d, p and t apart all the same.
constexpr std::array<std::string_view, 26> Names{
    "Anton",  "Berta",    "Cäsar",  "Dora",   "Emil",    "Friedrich", "Gustav",  "Heinrich", "Ida",
    "Julius", "Kaufmann", "Ludwig", "Martha", "Nordpol", "Otto",      "Paula",   "Quelle",   "Richard",
    "Samuel", "Theodor",  "Ulrich", "Viktor", "Wilhelm", "Xanthippe", "Ypsilon", "Zacharias"};

std::vector<std::string_view> groupsOf(std::string_view code) {
    std::vector<std::string_view> groups;
    while (!code.empty()) {
        const std::size_t end = code.find(' ');
        if (end != 0) {
            groups.push_back(code.substr(0, end));
        }
        code.remove_prefix(end == std::string_view::npos ? code.size() : end + 1);
    }
    return groups;
}

} // namespace

std::string_view spellingName(char letter) {
    return letter >= 'a' && letter <= 'z' ? Names[static_cast<std::size_t>(letter - 'a')]
                                          : std::string_view();
}

std::string lettersApart(std::string_view letters) {
    std::string apart;
    for (const char letter : letters) {
        if (!apart.empty()) {
            apart += ' ';
        }
        apart += letter;
    }
    return apart;
}

std::string spelledCheckCodeLine(std::string_view checkCode) {
    const std::vector<std::string_view> groups = groupsOf(checkCode);
    std::string letters;
    std::string names;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        letters += (i == 0 ? "" : ", ") + lettersApart(groups[i]);
        names += i == 0 ? "" : ", ";
        for (std::size_t k = 0; k < groups[i].size(); ++k) {
            const std::string_view name = spellingName(groups[i][k]);
            names += k == 0 ? "" : " ";
            // A character without a name is said as itself rather than dropped.
            names += name.empty() ? std::string(1, groups[i][k]) : std::string(name);
        }
    }
    return "Prüfcode: " + letters + " — " + names;
}

} // namespace vulo::keyfile
