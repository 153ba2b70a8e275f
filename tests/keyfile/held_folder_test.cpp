// The writer holds its folder: the folder of the target swapped for a link to the folder of the key file
// the text was read from, just before each step of a write, by every route. The key file is never
// replaced, no hidden copy stays anywhere, and what the writer says is what stands where.
#include "keyfile/key_file_writer.h"
#include "keyfile/link_into_place.h"
#include "keyfile/prepared_key_file.h"
#include "tests/support/hostile_targets.h"
#include "tests/support/staged_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace vulo::keyfile;
using namespace vulo::test;
using Step = StagedSystem::Step;

const std::string KeyTable = "the key table\r\n";
const std::string OldIndex = "an old index\r\n";
const std::string NewIndex = "the new index\r\n";

enum class Route { Helper, InProcess, NamedTemporary };

struct SwapCase {
    const char* name;
    Route route;
    Step step;        // the swap comes just before this step ...
    const char* path; // ... on this path ({} the test's folder, {hidden} the first hidden name in b) ...
    int nth;          // ... the nth time
    WriteOutcome outcome;
    bool movedMeanwhile; // written into b, which was moved away meanwhile
};

// The write: b/key.VUL, an old index, replaced by a new index read from a/key.VUL, which must never be
// replaced. Before the step, b is moved to b.aside and b becomes a link to a: from then on b/key.VUL leads
// to the key file.
const SwapCase SwapCases[] = {
    // Before the write holds b it is already the link: the step that replaces finds the key file there.
    {"before_the_folder_is_held", Route::Helper, Step::HoldFolder, "{}/b", 2, WriteOutcome::IsTheSource,
     false},
    // Held, then swapped before the name is given: nothing is named, and nothing stays behind.
    {"before_the_folder_is_locked", Route::Helper, Step::LockFolder, "{}/b", 1, WriteOutcome::FolderMoved,
     false},
    {"before_the_folder_is_looked_at_again", Route::InProcess, Step::LookThrough, "{}/b", 1,
     WriteOutcome::FolderMoved, false},
    // Swapped while the name is given: every step lands in the folder held, which now stands elsewhere.
    {"before_the_helper_starts", Route::Helper, Step::StartShielded, "{helper}", 1, WriteOutcome::Written,
     true},
    {"before_the_helper_is_found_ended", Route::Helper, Step::ChildEnded, "", 1, WriteOutcome::Written, true},
    {"before_the_hidden_link", Route::InProcess, Step::LinkOpenFile, "{hidden}", 1, WriteOutcome::Written,
     true},
    {"before_the_exchange", Route::InProcess, Step::ExchangeNames, "{}/b/key.VUL", 1, WriteOutcome::Written,
     true},
    {"before_the_old_file_is_looked_at", Route::InProcess, Step::Look, "{hidden}", 1, WriteOutcome::Written,
     true},
    {"before_the_old_file_is_removed", Route::InProcess, Step::RemoveName, "{hidden}", 1,
     WriteOutcome::Written, true},
    {"before_the_named_temporary_is_exchanged", Route::NamedTemporary, Step::ExchangeNames, "{}/b/key.VUL", 1,
     WriteOutcome::Written, true},
};

void PrintTo(const SwapCase& c, std::ostream* out) {
    *out << c.name;
}

std::string filledIn(std::string text, const std::string& folder, const std::string& helper) {
    const std::string hidden = folder + "/b/" + hiddenName(::getpid(), 0);
    for (const auto& [mark, value] :
         {std::pair<std::string, std::string>{"{hidden}", hidden}, {"{helper}", helper}, {"{}", folder}}) {
        if (const auto at = text.find(mark); at != std::string::npos) {
            text.replace(at, mark.size(), value);
        }
    }
    return text;
}

// Every hidden name in `folder`.
std::vector<std::string> hiddenIn(const std::string& folder) {
    std::vector<std::string> hidden;
    for (const std::string& name : entriesOf(folder)) {
        if (name.starts_with(HiddenNamePrefix)) {
            hidden.push_back(name);
        }
    }
    return hidden;
}

class SwappedFolder : public testing::TestWithParam<SwapCase> {};

TEST_P(SwappedFolder, NeverReplacesTheKeyFileLeavesNoCopyAndSaysWhereTheFileIs) {
    const SwapCase& c = GetParam();
    const TemporaryFolder folder;
    ASSERT_EQ(::mkdir(folder.file("a").c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(folder.file("b").c_str(), 0700), 0);
    const std::string key = folder.file("a/key.VUL");
    const std::string target = folder.file("b/key.VUL");
    writeFile(key, KeyTable);
    writeFile(target, OldIndex);
    const ReplaceGuard guard{.checked = regularFileAt(target), .source = regularFileAt(key)};
    const std::string helper = c.route == Route::Helper ? installedReplaceHelper() : std::string();

    StagedSystem system;
    bool swapped = false;
    system.before(
        c.step, filledIn(c.path, folder.path(), helper),
        [&] {
            ASSERT_EQ(::rename(folder.file("b").c_str(), folder.file("b.aside").c_str()), 0);
            ASSERT_EQ(::symlink("a", folder.file("b").c_str()), 0);
            swapped = true;
        },
        c.nth);
    const WriteResult result = [&] {
        if (const auto refused = refusedTarget(target, true, system)) {
            return *refused;
        }
        PreparedKeyFile file(target, NewIndex,
                             c.route == Route::NamedTemporary ? TemporaryFile::Named
                                                              : TemporaryFile::UnnamedIfPossible,
                             system);
        return file.putInPlace({.replace = true, .guard = guard, .replaceHelper = helper});
    }();

    ASSERT_TRUE(swapped) << "the step never came";
    EXPECT_EQ(result.outcome, c.outcome);
    EXPECT_EQ(result.folderMovedMeanwhile, c.movedMeanwhile);
    EXPECT_EQ(contentOf(key), KeyTable) << "the key file was replaced by its own index";
    EXPECT_EQ(contentOf(folder.file("b.aside/key.VUL")),
              c.outcome == WriteOutcome::Written ? NewIndex : OldIndex);
    EXPECT_EQ(hiddenIn(folder.file("a")), std::vector<std::string>{}) << "a hidden copy was left";
    EXPECT_EQ(hiddenIn(folder.file("b.aside")), std::vector<std::string>{}) << "a hidden copy was left";
    EXPECT_EQ(result.copyLeft, "");
}

INSTANTIATE_TEST_SUITE_P(EveryStep, SwappedFolder, testing::ValuesIn(SwapCases),
                         [](const testing::TestParamInfo<SwapCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
