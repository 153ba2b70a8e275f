// The writer holds its folder: the folder of the target swapped for a link to the folder of the key file
// the text was read from, just before each step of a write, by every route. The key file is never
// replaced, no hidden copy stays anywhere, and what the writer says is what stands where. And the write is
// held to the one look at its target: the folder exchanged for a link to another folder after any step of
// the look and the write, and back after any later step or never, changes nothing in the other folder.
#include "keyfile/key_file_writer.h"
#include "keyfile/link_into_place.h"
#include "keyfile/prepared_key_file.h"
#include "tests/support/hostile_targets.h"
#include "tests/support/small_file_system.h"
#include "tests/support/staged_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <ostream>
#include <sys/stat.h>
#include <tuple>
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

// --- The target's folder exchanged after any step and back after any later one
// -------------------------------

namespace exchanged {

// What stands at key.VUL in the target's folder b and in the other folder c before the write.
struct Scene {
    const char* name;
    bool inTarget; // b/key.VUL, an old key file
    bool inOther;  // c/key.VUL, the other folder's key file, which must never change
};

const Scene Scenes[] = {
    {"both_folders_hold_the_name", true, true},
    {"only_the_target_folder_holds_it", true, false},
    {"only_the_other_folder_holds_it", false, true},
    {"neither_holds_it", false, false},
};

struct RouteCase {
    const char* name;
    Route route;
};

const RouteCase Routes[] = {
    {"helper", Route::Helper},
    {"in_process", Route::InProcess},
    {"named_temporary", Route::NamedTemporary},
};

void PrintTo(const Scene& scene, std::ostream* out) {
    *out << scene.name;
}

void PrintTo(const RouteCase& route, std::ostream* out) {
    *out << route.name;
}

const std::string OtherKey = "the other folder's key\r\n";
const std::string NewKey = "the new key\r\n";

// root/b, the target's folder; root/c, another folder; root/b.link, a link to c. Exchanged, b is the link
// and b.link the target's folder; exchanged again, all is as it was.
struct Folders {
    Folders(const Scene& scene, const std::string& under)
        : root(under) {
        EXPECT_EQ(::mkdir(root.file("b").c_str(), 0700), 0);
        EXPECT_EQ(::mkdir(root.file("c").c_str(), 0700), 0);
        EXPECT_EQ(::symlink("c", root.file("b.link").c_str()), 0);
        if (scene.inTarget) {
            writeFile(root.file("b/key.VUL"), OldKey, 0600);
        }
        if (scene.inOther) {
            writeFile(root.file("c/key.VUL"), OtherKey, 0600);
        }
        otherBefore = entriesOf(root.file("c"));
        ::stat(root.file("c/key.VUL").c_str(), &otherFile);
    }
    void exchange() {
        ASSERT_EQ(::renameat2(AT_FDCWD, root.file("b").c_str(), AT_FDCWD, root.file("b.link").c_str(),
                              RENAME_EXCHANGE),
                  0);
        exchanged = !exchanged;
    }
    std::string target() const { return root.file("b/key.VUL"); }
    // Where the target's own folder stands now.
    std::string own() const { return root.file(exchanged ? "b.link" : "b"); }

    TemporaryFolder root;
    bool exchanged = false;
    std::vector<std::string> otherBefore;
    struct stat otherFile {};
};

// As vulo-table does: one look, then the write held to what it saw, as many steps later as the table takes.
WriteResult lookThenWrite(const std::string& target, Route route, StagedSystem& system) {
    const TargetLook look = lookAtTarget(target, true, system);
    if (look.refused) {
        return *look.refused;
    }
    ReplaceGuard guard = look.seen;
    guard.checked = guard.checked.value_or(FileIdentity{}); // a free name: no file may be replaced
    return writeKeyFile(target, NewKey,
                        {.replace = true,
                         .temporary = route == Route::NamedTemporary ? TemporaryFile::Named
                                                                     : TemporaryFile::UnnamedIfPossible,
                         .guard = guard},
                        system);
}

void stageRoute(StagedSystem& system, Route route, const TemporaryFolder& elsewhere) {
    if (route == Route::InProcess) {
        system.program = elsewhere.file("bin/vulo-table"); // beside no helper
    }
}

class ExchangedFolder : public testing::TestWithParam<std::tuple<Scene, RouteCase>> {};

// The write is held to the one look: after any step, the folder exchanged for a link to another folder,
// and back after any later step or never. Nothing in the other folder ever changes; nothing is written
// into the target's folder but the new key file, and only when the outcome says so; a refusal names what
// happened, and a written file whose folder the path no longer led to when the name was given is said to
// stand elsewhere.
TEST_P(ExchangedFolder, TouchesNothingElsewhereAndSaysWhatHappened) {
    const auto& [scene, route] = GetParam();
    const TemporaryFolder elsewhere;
    // On a tmpfs of its own where it can: no disk to wait for at each of the many writes.
    std::string whyNot;
    const auto disk = SmallFileSystem::mount(16 << 20, whyNot);
    const std::string under = disk ? disk->path() : elsewhere.path();
    int steps = 0;
    {
        const Folders folders(scene, under);
        StagedSystem dry;
        stageRoute(dry, route.route, elsewhere);
        ASSERT_EQ(lookThenWrite(folders.target(), route.route, dry).outcome, WriteOutcome::Written);
        steps = static_cast<int>(dry.steps().size());
    }
    ASSERT_GT(steps, 3);
    int rows = 0;
    for (int after = 1; after < steps; ++after) {
        for (int back = after + 1; back <= steps + 1; ++back) { // steps + 1: never back
            Folders folders(scene, under);
            StagedSystem system;
            stageRoute(system, route.route, elsewhere);
            int exchangedAt = 0; // the step before which it was exchanged, and back
            int backAt = 0;
            system.beforeStepNumber(after + 1, [&] {
                folders.exchange();
                exchangedAt = after + 1;
            });
            system.beforeStepNumber(back + 1, [&] {
                folders.exchange();
                backAt = back + 1;
            });
            const WriteResult result = lookThenWrite(folders.target(), route.route, system);
            const std::vector<std::string>& done = system.steps();
            SCOPED_TRACE("exchanged after step " + std::to_string(after) + " (" + done[after - 1] + "), " +
                         (back <= static_cast<int>(done.size())
                              ? "back after step " + std::to_string(back) + " (" + done[back - 1] + ")"
                              : std::string("never back")));
            if (exchangedAt == 0) {
                continue; // the write ended before
            }
            ++rows;
            // Nothing elsewhere changed.
            EXPECT_EQ(entriesOf(folders.root.file("c")), folders.otherBefore) << "the other folder changed";
            if (scene.inOther) {
                struct stat now {};
                ::stat(folders.root.file("c/key.VUL").c_str(), &now);
                EXPECT_EQ(now.st_ino, folders.otherFile.st_ino) << "the other folder's key file was replaced";
                EXPECT_EQ(contentOf(folders.root.file("c/key.VUL")), OtherKey);
            }
            EXPECT_EQ(entriesOf(folders.root.path()), (std::vector<std::string>{"b", "b.link", "c"}));
            // In the target's own folder, the new key file or what stood there, and nothing else.
            const std::string own = folders.own() + "/key.VUL";
            const bool written = result.outcome == WriteOutcome::Written;
            EXPECT_EQ(entriesOf(folders.own()), written || scene.inTarget
                                                    ? std::vector<std::string>{"key.VUL"}
                                                    : std::vector<std::string>{})
                << "a copy was left";
            EXPECT_EQ(contentOf(own), written ? NewKey : scene.inTarget ? OldKey : "");
            EXPECT_EQ(result.copyLeft, "");
            // What it says is what happened.
            switch (result.outcome) {
            case WriteOutcome::Written: {
                // Moved meanwhile exactly when the path led elsewhere at the writer's last look at it.
                int lastLook = 0;
                for (int k = 0; k < static_cast<int>(done.size()); ++k) {
                    if (done[k] == "look through " + folders.root.file("b")) {
                        lastLook = k + 1;
                    }
                }
                const bool elsewhereThen = exchangedAt <= lastLook && (backAt == 0 || backAt > lastLook);
                EXPECT_EQ(result.folderMovedMeanwhile, elsewhereThen);
                break;
            }
            case WriteOutcome::Changed:
                // Another file at the name: the other folder's, which the path led to.
                EXPECT_TRUE(scene.inOther);
                EXPECT_EQ(result.existingKind, FileKind::Regular);
                break;
            case WriteOutcome::FolderMoved:
                break;
            default:
                ADD_FAILURE() << "outcome " << static_cast<int>(result.outcome) << ", error " << result.error;
            }
        }
    }
    EXPECT_GT(rows, steps) << "too few exchanges came before the write ended";
}

INSTANTIATE_TEST_SUITE_P(EveryPairOfSteps, ExchangedFolder,
                         testing::Combine(testing::ValuesIn(Scenes), testing::ValuesIn(Routes)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::get<1>(info.param).name;
                         });

} // namespace exchanged

} // namespace
