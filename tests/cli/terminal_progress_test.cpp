// The progress line on a terminal: one rewrite per percent, blanked at the end.
#include "cli/terminal_progress.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

namespace vulo::cli {
namespace {

// With 5000 steps, 50 calls fall on each percent, yet only a changed percent may write. The first
// call is at 0.02 % and already shows 0, which makes 101 rewrites.
TEST(TerminalProgress, rewritesOneLineByPercentAndBlanksItAtTheEnd) {
    std::ostringstream out;
    TerminalProgress progress(out, 5000);
    for (int done = 1; done <= 5000; ++done) {
        progress.show(done);
    }
    const std::string shown = out.str();
    EXPECT_EQ(std::count(shown.begin(), shown.end(), '\r'), 101) << "one rewrite per percent, 0 to 100";
    EXPECT_EQ(shown.find('\n'), std::string::npos) << "the progress never takes a second line";
    const std::string last = "\rvulo-table: erzeuge Tabelle, 100 %";
    ASSERT_TRUE(shown.ends_with(last)) << shown.substr(shown.size() - 60);

    progress.clear();
    // The carriage return in last takes no column, so 34 spaces cover the text. The final one
    // leaves the cursor at the line start.
    EXPECT_EQ(out.str(), shown + "\r" + std::string(last.size() - 1, ' ') + "\r");
}

TEST(TerminalProgress, clearWithoutProgressWritesNothing) {
    std::ostringstream out;
    TerminalProgress progress(out, 5000);
    progress.clear();
    EXPECT_EQ(out.str(), "");
}

} // namespace
} // namespace vulo::cli
