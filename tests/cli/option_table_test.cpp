// The option table is the one list of vulo-table's options; the README and the manual page describe the
// same options, no more and no fewer.
#include "cli/options.h"
#include "platform/system_random.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace vulo::cli {
namespace {

std::string contentOf(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

std::set<std::string> tableOptions() {
    std::set<std::string> names;
    for (const std::string_view name : optionNames()) {
        names.emplace(name);
    }
    return names;
}

// The options a manual page gives an entry of its own: a tagged paragraph whose tag is the option.
std::set<std::string> manualPageEntries(const std::string& path) {
    const std::string page = contentOf(path);
    EXPECT_FALSE(page.empty()) << path;
    std::set<std::string> names;
    const std::regex entry(R"(\.TP\n\.B[IR]? "?\\-\\-([a-z]+))");
    for (auto match = std::sregex_iterator(page.begin(), page.end(), entry); match != std::sregex_iterator();
         ++match) {
        names.insert("--" + (*match)[1].str());
    }
    names.erase("--help");
    names.erase("--version");
    return names;
}

TEST(OptionTable, theManualPagesHaveAnEntryForEveryOptionAndNoOther) {
    for (const char* page : {"/packaging/man/vulo-table.1", "/packaging/man/de/vulo-table.1"}) {
        EXPECT_EQ(manualPageEntries(std::string(VULO_SOURCE_DIR) + page), tableOptions()) << page;
    }
}

TEST(OptionTable, theReadmeNamesEveryOption) {
    const std::string readme = contentOf(VULO_SOURCE_DIR "/README.md");
    ASSERT_FALSE(readme.empty());
    for (const std::string& name : tableOptions()) {
        EXPECT_NE(readme.find("`" + name), std::string::npos) << name << " is not in the README";
    }
}

TEST(OptionTable, theHelpListsEveryOptionAtTheStartOfALine) {
    const std::string help = "\n" + optionHelp();
    for (const std::string& name : tableOptions()) {
        EXPECT_NE(help.find("\n  " + name + " "), std::string::npos) << name;
    }
    EXPECT_EQ(help.find("  --help"), std::string::npos);
}

// The help names the random source the system's messages name, on Linux and Windows alike.
TEST(OptionTable, theHelpNamesTheSystemsRandomSource) {
    EXPECT_NE(optionHelp().find("(" + std::string(platform::randomSourceName()) + ")"), std::string::npos)
        << optionHelp();
}

} // namespace
} // namespace vulo::cli
