// The key file writer called directly: every kind of target with both kinds of temporary file, a file that
// appears meanwhile, small file systems, the replace helper and its fallback, and kills of a process that
// runs threads.
#include "keyfile/key_file_layout.h"
#include "keyfile/key_file_writer.h"
#include "keyfile/link_into_place.h"
#include "keyfile/messages.h"
#include "keyfile/pending_temporary.h"
#include "keyfile/prepared_key_file.h"
#include "tests/support/hostile_targets.h"
#include "tests/support/small_file_system.h"
#include "tests/support/staged_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <ostream>
#include <poll.h>
#include <random>
#include <sys/inotify.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace vulo::keyfile;
using namespace vulo::test;
using vulo::platform::FileKind;

const std::string NewKey = "new table\r\n\r\n";

const char* temporaryName(TemporaryFile temporary) {
    return temporary == TemporaryFile::Named ? "named" : "unnamed";
}

std::string testName(std::string text) {
    for (char& c : text) {
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            c = '_';
        }
    }
    return text;
}

std::vector<std::string> sorted(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    return names;
}

// What a folder should hold after a write: what it held before, and the target if it was written.
std::vector<std::string> withTarget(std::vector<std::string> names, const std::string& target) {
    if (std::find(names.begin(), names.end(), target) == names.end()) {
        names.push_back(target);
    }
    return sorted(names);
}

// Runs vulo-key-replace as anyone could run it: `fresh` as the new file (descriptor 3), `folder` as the
// folder it works in (descriptor 4), then its arguments; its exit status, or -1.
int runReplaceHelper(const std::string& fresh, const std::string& folder, const std::string& arguments) {
    const std::string command =
        "exec 3<'" + fresh + "' 4<'" + folder + "'; exec '" + installedReplaceHelper() + "' " + arguments;
    const int status = std::system(("/bin/sh -c \"" + command + "\"").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string identityArguments(const char* word, const FileIdentity& file) {
    return std::string(" ") + word + " " + std::to_string(file.device) + " " + std::to_string(file.inode);
}

// --- Only a regular file is ever replaced -------------------------------------------------------------

struct TargetCase {
    TargetKind kind;
    bool replace;
    TemporaryFile temporary;
};

std::vector<TargetCase> targetCases() {
    std::vector<TargetKind> kinds{TargetKind::Nothing, TargetKind::RegularFile};
    for (const TargetKind kind : namesThatAreNoFile()) {
        kinds.push_back(kind);
    }
    std::vector<TargetCase> cases;
    for (const TargetKind kind : kinds) {
        for (const bool replace : {false, true}) {
            for (const TemporaryFile temporary : {TemporaryFile::UnnamedIfPossible, TemporaryFile::Named}) {
                cases.push_back({kind, replace, temporary});
            }
        }
    }
    return cases;
}

void PrintTo(const TargetCase& c, std::ostream* out) {
    *out << targetKindName(c.kind) << (c.replace ? ", replacing, " : ", new, ") << temporaryName(c.temporary);
}

class TargetRule : public testing::TestWithParam<TargetCase> {};

TEST_P(TargetRule, OnlyARegularFileIsReplacedOwnerOnlyAndNothingIsLeftBeside) {
    const TargetCase& c = GetParam();
    const TemporaryFolder folder;
    const PlacedTarget placed = placeTarget(c.kind, folder.path());
    if (!placed.made) {
        GTEST_SKIP() << placed.whyNot;
    }
    const std::vector<std::string> before = folder.entries();

    const WriteResult result =
        writeKeyFile(placed.path, NewKey, {.replace = c.replace, .temporary = c.temporary});

    const bool noFile = c.kind != TargetKind::Nothing && c.kind != TargetKind::RegularFile;
    const bool written = c.kind == TargetKind::Nothing || (c.kind == TargetKind::RegularFile && c.replace);
    if (written) {
        EXPECT_EQ(result.outcome, WriteOutcome::Written) << "error " << result.error;
        EXPECT_EQ(contentOf(placed.path), NewKey);
        EXPECT_EQ(modeOf(placed.path), unsigned(S_IFREG | 0600))
            << "new and replaced key files are owner-only";
        EXPECT_EQ(folder.entries(), withTarget(before, "target")) << "a temporary file was left behind";
        return;
    }
    if (noFile) {
        EXPECT_EQ(result.outcome, WriteOutcome::NotAFile);
        EXPECT_EQ(result.existingKind, fileKindOf(c.kind)) << "the kind found is reported";
    } else {
        EXPECT_EQ(result.outcome, WriteOutcome::AlreadyExists);
        EXPECT_EQ(result.error, EEXIST);
        EXPECT_EQ(contentOf(placed.path), OldKey);
    }
    EXPECT_EQ(placed.changes(), "");
    EXPECT_EQ(folder.entries(), before) << "something was left beside the target";
}

INSTANTIATE_TEST_SUITE_P(EveryKindOfTarget, TargetRule, testing::ValuesIn(targetCases()),
                         [](const testing::TestParamInfo<TargetCase>& info) {
                             const TargetCase& c = info.param;
                             return testName(std::string(targetKindName(c.kind)) +
                                             (c.replace ? " replace " : " new ") +
                                             temporaryName(c.temporary));
                         });

// --- A name that ends in "/" -----------------------------------------------------------------------------

TEST(FolderNames, ANameEndingInASlashIsNoFileName) {
    struct Case {
        const char* name;
        bool folderThere;
        WriteOutcome outcome;
    };
    const Case cases[] = {
        {"nothing/", false, WriteOutcome::NoFileName},
        {"folder/", true, WriteOutcome::NotAFile},
    };
    for (const Case& c : cases) {
        for (const bool replace : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (replace ? " replacing" : " new"));
            const TemporaryFolder folder;
            if (c.folderThere) {
                ASSERT_EQ(::mkdir(folder.file("folder").c_str(), 0755), 0);
            }
            const std::vector<std::string> before = folder.entries();
            const WriteResult result = writeKeyFile(folder.file(c.name), NewKey, {.replace = replace});
            EXPECT_EQ(result.outcome, c.outcome);
            EXPECT_EQ(folder.entries(), before);
            if (c.folderThere) {
                EXPECT_EQ(result.existingKind, FileKind::Folder);
                EXPECT_TRUE(entriesOf(folder.file("folder")).empty());
            }
        }
    }
}

// --- Something appears at the name between the check and the naming ---------------------------------------

struct AppearingCase {
    const char* name;
    TargetKind appears;
    bool replace;
    WriteOutcome outcome;
    int error;
    FileKind kind; // the kind of file reported as standing there, for what is no file
};

// What appeared is named for what it is, so that a link or a folder is never called a file.
const AppearingCase AppearingCases[] = {
    {"a file appears, new file", TargetKind::RegularFile, false, WriteOutcome::AlreadyExists, EEXIST,
     FileKind::None},
    {"a folder appears, new file", TargetKind::Folder, false, WriteOutcome::NotAFile, 0, FileKind::Folder},
    {"a link appears, new file", TargetKind::DanglingLink, false, WriteOutcome::NotAFile, 0,
     FileKind::SymbolicLink},
    // Found in the step that replaces, put back, and named for what it is.
    {"a folder appears, replacing", TargetKind::Folder, true, WriteOutcome::Changed, 0, FileKind::Folder},
};

void PrintTo(const AppearingCase& c, std::ostream* out) {
    *out << c.name;
}

class AppearingTarget : public testing::TestWithParam<std::tuple<AppearingCase, TemporaryFile>> {};

TEST_P(AppearingTarget, IsNeverReplaced) {
    const auto& [c, temporary] = GetParam();
    const TemporaryFolder folder;
    const std::string target = folder.file("target");
    ASSERT_FALSE(refusedTarget(target, c.replace).has_value()) << "the name is free when it is checked";
    PlacedTarget placed;
    WriteResult result;
    {
        PreparedKeyFile file(target, NewKey, temporary);
        ASSERT_EQ(file.error(), 0);
        placed = placeTarget(c.appears, folder.path());
        ASSERT_TRUE(placed.made) << placed.whyNot;
        result = file.putInPlace({.replace = c.replace, .replaceHelper = installedReplaceHelper()});
    }
    EXPECT_EQ(result.outcome, c.outcome);
    EXPECT_EQ(result.error, c.error);
    EXPECT_EQ(result.existingKind, c.kind);
    EXPECT_EQ(placed.changes(), "") << "what appeared was replaced";
    if (c.appears == TargetKind::RegularFile) {
        EXPECT_EQ(contentOf(target), OldKey);
    }
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"target"}) << "something was left beside it";
}

INSTANTIATE_TEST_SUITE_P(CheckedThenTaken, AppearingTarget,
                         testing::Combine(testing::ValuesIn(AppearingCases),
                                          testing::Values(TemporaryFile::UnnamedIfPossible,
                                                          TemporaryFile::Named)),
                         [](const testing::TestParamInfo<std::tuple<AppearingCase, TemporaryFile>>& info) {
                             return testName(std::string(std::get<0>(info.param).name) + " " +
                                             temporaryName(std::get<1>(info.param)));
                         });

// --- Full and read-only file systems -------------------------------------------------------------------

struct SmallSystemCase {
    const char* name;
    bool readOnly;
    int error;
};

const SmallSystemCase SmallSystemCases[] = {
    {"full", false, ENOSPC},
    {"read_only", true, EROFS},
};

void PrintTo(const SmallSystemCase& c, std::ostream* out) {
    *out << c.name;
}

class SmallSystem : public testing::TestWithParam<std::tuple<SmallSystemCase, TemporaryFile>> {};

TEST_P(SmallSystem, KeepsTheOldKeyLeavesNothingAndNamesTheError) {
    const auto& [c, temporary] = GetParam();
    std::string whyNot;
    const auto system = SmallFileSystem::mount(64 * 1024, whyNot);
    if (!system) {
        GTEST_SKIP() << whyNot;
    }
    const std::string old = system->file("key.VUL");
    writeFile(old, OldKey, 0600);
    if (c.readOnly) {
        ASSERT_TRUE(system->makeReadOnly());
    }
    const std::string tooBig(200 * 1024, 'x'); // more than the file system holds
    for (const bool replace : {true, false}) {
        SCOPED_TRACE(replace ? "replacing" : "new file");
        const WriteResult result = writeKeyFile(replace ? old : system->file("new.VUL"), tooBig,
                                                {.replace = replace, .temporary = temporary});
        EXPECT_EQ(result.outcome, WriteOutcome::Failed);
        EXPECT_EQ(result.error, c.error) << std::strerror(result.error);
        EXPECT_EQ(contentOf(old), OldKey);
        EXPECT_EQ(entriesOf(system->path()), std::vector<std::string>{"key.VUL"});
    }
}

INSTANTIATE_TEST_SUITE_P(FullOrReadOnly, SmallSystem,
                         testing::Combine(testing::ValuesIn(SmallSystemCases),
                                          testing::Values(TemporaryFile::UnnamedIfPossible,
                                                          TemporaryFile::Named)),
                         [](const testing::TestParamInfo<std::tuple<SmallSystemCase, TemporaryFile>>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    temporaryName(std::get<1>(info.param));
                         });

// An append-only folder takes new names but lets none go: a hidden name made there to replace a key file
// would stay, a whole copy of the table. Replacing is refused before any name is made.
TEST(AppendOnlyFolder, ReplacingLeavesNoCopyBehind) {
    std::string whyNot;
    const auto system = SmallFileSystem::mount(256 * 1024, whyNot);
    if (!system) {
        GTEST_SKIP() << whyNot;
    }
    const std::string folder = system->file("keys");
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    const std::string old = folder + "/key.VUL";
    writeFile(old, OldKey, 0600);
    if (std::system(("chattr +a '" + folder + "' 2>/dev/null").c_str()) != 0) {
        GTEST_SKIP() << "chattr +a is not to be had here";
    }
    for (const TemporaryFile temporary : {TemporaryFile::UnnamedIfPossible, TemporaryFile::Named}) {
        SCOPED_TRACE(temporary == TemporaryFile::Named ? "named temporary" : "unnamed");
        // Found when the name is checked.
        const WriteResult refused = writeKeyFile(old, NewKey, {.replace = true, .temporary = temporary});
        EXPECT_EQ(refused.outcome, WriteOutcome::Unreplaceable);
        EXPECT_EQ(refused.blocker, ReplaceBlocker::AppendOnlyFolder);
        // Made append-only only after the check: found again before a hidden name is made.
        const WriteResult result = [&] {
            PreparedKeyFile file(old, NewKey, temporary);
            return file.putInPlace({.replace = true, .replaceHelper = installedReplaceHelper()});
        }();
        EXPECT_EQ(result.outcome, WriteOutcome::Failed);
        EXPECT_EQ(result.error, EPERM) << std::strerror(result.error);
        EXPECT_EQ(contentOf(old), OldKey);
        EXPECT_EQ(entriesOf(folder), std::vector<std::string>{"key.VUL"}) << "a copy was left behind";
    }
    // A new name needs no hidden one, and an append-only folder takes it.
    EXPECT_EQ(writeKeyFile(folder + "/new.VUL", NewKey, {}).outcome, WriteOutcome::Written);
    std::system(("chattr -a '" + folder + "'").c_str());
}

// --- Something is swapped in for the checked file at the step that replaces -------------------------------

enum class Route { Helper, InProcess, NamedTemporary, HelperAlone };

const char* routeName(Route route) {
    switch (route) {
    case Route::Helper:
        return "helper";
    case Route::InProcess:
        return "in_process";
    case Route::NamedTemporary:
        return "named_temporary";
    case Route::HelperAlone:
        return "helper_run_directly";
    }
    return "?";
}

// What is swapped in: every kind of name that is no file, and another regular file.
std::vector<TargetKind> swappedKinds() {
    std::vector<TargetKind> kinds = namesThatAreNoFile();
    kinds.push_back(TargetKind::RegularFile);
    return kinds;
}

class SwappedTarget : public testing::TestWithParam<std::tuple<TargetKind, Route>> {};

// The old key file is checked, then, before the step that replaces, something else takes its name. Made
// certain by doing the swap between the check and the step, not by luck.
TEST_P(SwappedTarget, StaysAndNothingIsReplaced) {
    const auto& [kind, route] = GetParam();
    const TemporaryFolder folder;
    const std::string target = folder.file("target");
    writeFile(target, OldKey);
    const std::optional<FileIdentity> checked = regularFileAt(target);
    ASSERT_TRUE(checked.has_value());
    const std::string aside = folder.file("old-key-aside");
    ASSERT_EQ(::rename(target.c_str(), aside.c_str()), 0);
    PlacedTarget placed = placeTarget(kind, folder.path());
    if (!placed.made) {
        GTEST_SKIP() << placed.whyNot;
    }
    int answer = 0;
    if (route == Route::HelperAlone) {
        // Run as anyone could run it: the checked file's numbers, and once without them, when it must still
        // refuse anything but a regular file.
        const std::string fresh = folder.file("fresh");
        writeFile(fresh, NewKey);
        const std::string numbers =
            kind == TargetKind::RegularFile ? identityArguments("--checked", *checked) : std::string();
        answer = runReplaceHelper(fresh, folder.path(), "target .vulo-key-direct" + numbers);
        EXPECT_EQ(answer, ChangedExit);
    } else {
        PreparedKeyFile file(target, NewKey,
                             route == Route::NamedTemporary ? TemporaryFile::Named
                                                            : TemporaryFile::UnnamedIfPossible);
        ASSERT_EQ(file.error(), 0);
        const WriteResult result = file.putInPlace(
            {.replace = true,
             .guard = {.checked = checked},
             .replaceHelper = route == Route::Helper ? installedReplaceHelper() : std::string()});
        EXPECT_EQ(result.outcome, WriteOutcome::Changed);
        EXPECT_EQ(result.existingKind, fileKindOf(kind)) << "named for what it is";
    }
    EXPECT_EQ(placed.changes(), "") << "what was swapped in was replaced or changed";
    EXPECT_EQ(contentOf(aside), OldKey);
    std::vector<std::string> expected{"old-key-aside", "target"};
    if (route == Route::HelperAlone) {
        expected.push_back("fresh"); // a named file stands in for the unnamed one
    }
    if (kind == TargetKind::LinkToKeyFile) {
        expected.push_back(std::filesystem::path(placed.linkedPath).filename());
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(folder.entries(), expected) << "something was left beside it";
}

INSTANTIATE_TEST_SUITE_P(CheckedThenSwapped, SwappedTarget,
                         testing::Combine(testing::ValuesIn(swappedKinds()),
                                          testing::Values(Route::Helper, Route::InProcess,
                                                          Route::NamedTemporary, Route::HelperAlone)),
                         [](const testing::TestParamInfo<std::tuple<TargetKind, Route>>& info) {
                             std::string name = std::string(targetKindName(std::get<0>(info.param))) + "_" +
                                                routeName(std::get<1>(info.param));
                             std::replace_if(
                                 name.begin(), name.end(),
                                 [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
                             return name;
                         });

// The checked file itself is replaced, by every route; a helper run directly replaces a regular file too.
TEST(SwappedTarget, TheCheckedFileIsReplacedByEveryRoute) {
    for (const Route route : {Route::Helper, Route::InProcess, Route::NamedTemporary}) {
        const TemporaryFolder folder;
        const std::string target = folder.file("target");
        writeFile(target, OldKey);
        PreparedKeyFile file(target, NewKey,
                             route == Route::NamedTemporary ? TemporaryFile::Named
                                                            : TemporaryFile::UnnamedIfPossible);
        const WriteResult result = file.putInPlace(
            {.replace = true,
             .guard = {.checked = regularFileAt(target)},
             .replaceHelper = route == Route::Helper ? installedReplaceHelper() : std::string()});
        EXPECT_EQ(result.outcome, WriteOutcome::Written) << routeName(route);
        EXPECT_EQ(contentOf(target), NewKey) << routeName(route);
        EXPECT_EQ(folder.entries(), std::vector<std::string>{"target"}) << routeName(route);
    }
}

// An old key file "target" and a replace helper "helper" that runs `script`, in a folder of their own.
struct OldKeyAndHelper {
    explicit OldKeyAndHelper(const std::string& script) {
        writeFile(target, OldKey);
        writeFile(helper, "#!/bin/sh\n" + script + "\n", 0755);
    }
    TemporaryFolder folder;
    std::string target = folder.file("target");
    std::string helper = folder.file("helper");
};

// A helper that never answers is stopped; one that says it replaced, but did not, is not believed; one that
// crashes or answers outside its set is named for that; each status is named as the helper's, with what it
// means. The old file stays in every case.
TEST(ReplaceHelper, ThatHangsLiesOrCrashesIsNotTakenForASave) {
    struct Case {
        const char* name;
        const char* script;
        HelperFault fault;
        int code;
        const char* why; // what the message says, after "„NAME“ wurde nicht ersetzt: der Helfer „HELPER“"
    };
    const Case cases[] = {
        {"hangs", "exec sleep 60", HelperFault::NoAnswer, 0,
         " hat nicht binnen 30 Sekunden geantwortet und wurde beendet"},
        {"says done, did nothing", "exit 0", HelperFault::DidNothing, 0,
         " meldete Erfolg (Status 0), hat die Datei aber nicht ersetzt"},
        // It starts with every signal blocked; SIGKILL is the one a blocked signal cannot stop.
        {"crashes", "kill -KILL $$", HelperFault::Crashed, SIGKILL, " ist abgestürzt (Signal 9)"},
        {"answers outside its set", "exit 7", HelperFault::StrangeAnswer, 7,
         " endete mit dem unbekannten Status 7"},
        {"answers far outside its set", "exit 255", HelperFault::StrangeAnswer, 255,
         " endete mit dem unbekannten Status 255"},
        {"refuses its arguments", "exit 3", HelperFault::RefusedArguments, 3,
         " endete mit Status 3: er lehnte die Angaben ab, mit denen er gestartet wurde"},
        {"a step of its fails", "exit 17", HelperFault::StepFailed, EPERM,
         " endete mit Status 17: der Vorgang ist nicht erlaubt"},
        {"says another file took the name, which it did not", "exit 1", HelperFault::ChangeNotFound, 1,
         " endete mit Status 1: an dem Namen stehe inzwischen etwas anderes, doch dort steht noch die Datei, "
         "die ersetzt werden sollte"},
        {"names a source file it was not given", "exit 2", HelperFault::UnaskedSource, 2,
         " endete mit Status 2: der Name führe zu der Datei, aus der gelesen wurde; eine solche Datei gab es "
         "hier nicht"},
    };
    for (const Case& c : cases) {
        const OldKeyAndHelper setup(c.script);
        const std::string& target = setup.target;
        const std::string& helper = setup.helper;
        PreparedKeyFile file(target, NewKey, TemporaryFile::UnnamedIfPossible);
        const WriteResult result = file.putInPlace({.replace = true,
                                                    .guard = {.checked = regularFileAt(target)},
                                                    .replaceHelper = helper,
                                                    .helperTimeLimit = std::chrono::milliseconds(300)});
        EXPECT_EQ(result.outcome, WriteOutcome::HelperFailed) << c.name;
        EXPECT_EQ(result.helperFault, c.fault) << c.name;
        EXPECT_EQ(result.helperCode, c.code) << c.name;
        EXPECT_EQ(result.helper, helper) << c.name;
        EXPECT_EQ(notReplacedText(result),
                  "wurde nicht ersetzt: der Helfer „" + helper + "“" + c.why + "; die alte Datei bleibt")
            << c.name;
        EXPECT_EQ(contentOf(target), OldKey) << c.name;
        EXPECT_EQ(setup.folder.entries(), (std::vector<std::string>{"helper", "target"})) << c.name;
    }
}

// A helper that says the name led elsewhere (status 1) or to the file the text was read from (status 2) is
// checked against what stands at the name, as one that says it replaced: the very file it was to replace,
// still there, makes its answer untrue, and the save says so; what truly stands there is named for what it
// is.
TEST(ReplaceHelper, ThatSaysTheNameLedElsewhereIsCheckedAgainstWhatStandsThere) {
    struct Case {
        const char* name;
        const char* script; // in the folder of the target and the source
        WriteOutcome outcome;
        HelperFault fault;
        const char* why; // for HelperFailed: after "„NAME“ wurde nicht ersetzt: der Helfer „HELPER“"
    };
    const Case cases[] = {
        {"says another file, none came", "exit 1", WriteOutcome::HelperFailed, HelperFault::ChangeNotFound,
         " endete mit Status 1: an dem Namen stehe inzwischen etwas anderes, doch dort steht noch die Datei, "
         "die ersetzt werden sollte"},
        {"says the source, it is not there", "exit 2", WriteOutcome::HelperFailed,
         HelperFault::ChangeNotFound,
         " endete mit Status 2: der Name führe zu der Datei, aus der gelesen wurde, doch dort steht noch die "
         "Datei, die ersetzt werden sollte"},
        {"says another file, one came",
         "cd \"$(dirname \"$0\")\" && echo other > other && mv other target; exit 1", WriteOutcome::Changed,
         HelperFault::None, ""},
        {"says the source, it came", "cd \"$(dirname \"$0\")\" && rm target && ln source target; exit 2",
         WriteOutcome::IsTheSource, HelperFault::None, ""},
    };
    for (const Case& c : cases) {
        const OldKeyAndHelper setup(c.script);
        const std::string source = setup.folder.file("source");
        writeFile(source, "the key file\r\n");
        PreparedKeyFile file(setup.target, NewKey, TemporaryFile::UnnamedIfPossible);
        const WriteResult result = file.putInPlace(
            {.replace = true,
             .guard = {.checked = regularFileAt(setup.target), .source = regularFileAt(source)},
             .replaceHelper = setup.helper});
        EXPECT_EQ(result.outcome, c.outcome) << c.name;
        EXPECT_EQ(result.helperFault, c.fault) << c.name;
        if (c.outcome == WriteOutcome::HelperFailed) {
            EXPECT_EQ(notReplacedText(result), "wurde nicht ersetzt: der Helfer „" + setup.helper + "“" +
                                                   c.why + "; die alte Datei bleibt")
                << c.name;
            EXPECT_EQ(contentOf(setup.target), OldKey) << c.name;
        } else if (c.outcome == WriteOutcome::Changed) {
            EXPECT_EQ(result.existingKind, FileKind::Regular) << c.name;
            EXPECT_EQ(contentOf(setup.target), "other\n") << c.name;
        }
        EXPECT_EQ(contentOf(source), "the key file\r\n") << c.name;
        EXPECT_EQ(setup.folder.entries(), (std::vector<std::string>{"helper", "source", "target"})) << c.name;
    }
}

// A helper that replaced the file and then answered anything but success is not believed either: what
// stands at the name is the new table, and the save counts.
TEST(ReplaceHelper, ThatReplacedAndSaysOtherwiseIsASave) {
    for (const char* status : {"1", "3", "7"}) {
        const OldKeyAndHelper setup(std::string("'") + installedReplaceHelper() + "' \"$@\"; exit " + status);
        PreparedKeyFile file(setup.target, NewKey, TemporaryFile::UnnamedIfPossible);
        const WriteResult result = file.putInPlace({.replace = true,
                                                    .guard = {.checked = regularFileAt(setup.target)},
                                                    .replaceHelper = setup.helper});
        EXPECT_EQ(result.outcome, WriteOutcome::Written) << "exit " << status;
        EXPECT_EQ(contentOf(setup.target), NewKey) << "exit " << status;
        EXPECT_EQ(setup.folder.entries(), (std::vector<std::string>{"helper", "target"}))
            << "exit " << status;
    }
}

// The wait for the helper is measured by the clock: on a machine so busy that each pause of a millisecond
// takes seven, the helper is still stopped when the clock passes the limit, not after 30,000 pauses.
TEST(ReplaceHelper, ItsTimeLimitIsKeptByTheClock) {
    const OldKeyAndHelper setup("exec sleep 60");
    const std::string& target = setup.target;
    const std::string& helper = setup.helper;
    StagedSystem system;
    system.runClock(std::chrono::milliseconds(7));
    PreparedKeyFile file(target, NewKey, TemporaryFile::UnnamedIfPossible, system);
    const WriteResult result = file.putInPlace(
        {.replace = true, .guard = {.checked = regularFileAt(target)}, .replaceHelper = helper});
    EXPECT_EQ(result.outcome, WriteOutcome::HelperFailed);
    EXPECT_EQ(result.helperFault, HelperFault::NoAnswer);
    const auto stopped = system.clockAt(StagedSystem::Step::KillChild);
    EXPECT_GE(stopped, std::chrono::seconds(30)) << "stopped before its time";
    EXPECT_LE(stopped, std::chrono::seconds(30) + std::chrono::milliseconds(7)) << "waited past the limit";
    EXPECT_EQ(contentOf(target), OldKey);
}

// The caller may stop the wait, as the window's "Abbrechen" does: the helper is ended and the old file stays.
TEST(ReplaceHelper, AStoppedWaitEndsItAndKeepsTheOldFile) {
    const OldKeyAndHelper setup("exec sleep 60");
    const std::string& target = setup.target;
    const std::string& helper = setup.helper;
    std::atomic<bool> stop{false};
    StagedSystem system;
    system.before(StagedSystem::Step::StartShielded, helper, [&] { stop = true; });
    PreparedKeyFile file(target, NewKey, TemporaryFile::UnnamedIfPossible, system);
    const WriteResult result = file.putInPlace({.replace = true,
                                                .guard = {.checked = regularFileAt(target)},
                                                .replaceHelper = helper,
                                                .stop = &stop});
    EXPECT_EQ(result.outcome, WriteOutcome::Stopped);
    EXPECT_EQ(result.helper, helper);
    EXPECT_EQ(std::count(system.steps().begin(), system.steps().end(), "kill child"), 1)
        << "the helper runs on";
    EXPECT_EQ(contentOf(target), OldKey);
    EXPECT_EQ(setup.folder.entries(), (std::vector<std::string>{"helper", "target"}));
}

// The helper replaced the checked file, and then, before the writer looked, something else took the name:
// that is named for what it is, not called a fault of the disk.
TEST(ReplaceHelper, ANameTakenAfterItsStepIsNamedForWhatTookIt) {
    const TemporaryFolder folder;
    const std::string target = folder.file("target");
    writeFile(target, OldKey);
    StagedSystem system;
    system.before(StagedSystem::Step::ChildEnded, {}, [&] {
        ASSERT_EQ(::rename(target.c_str(), folder.file("aside").c_str()), 0);
        ASSERT_EQ(::symlink("aside", target.c_str()), 0);
    });
    PreparedKeyFile file(target, NewKey, TemporaryFile::UnnamedIfPossible, system);
    const WriteResult result = file.putInPlace({.replace = true,
                                                .guard = {.checked = regularFileAt(target)},
                                                .replaceHelper = installedReplaceHelper()});
    EXPECT_EQ(file.route(), NamingRoute::Helper);
    EXPECT_EQ(result.outcome, WriteOutcome::Changed);
    EXPECT_EQ(result.existingKind, FileKind::SymbolicLink);
}

// The file a text was read from is never replaced by it, whatever name leads to it and whichever way the
// step runs: here the name is a second link to that file, and the caller even checked it.
TEST(SourceFile, IsNeverReplacedByAnyRoute) {
    for (const Route route : {Route::Helper, Route::InProcess, Route::NamedTemporary, Route::HelperAlone}) {
        SCOPED_TRACE(routeName(route));
        const TemporaryFolder folder;
        const std::string source = folder.file("key.VUL");
        writeFile(source, OldKey);
        const std::string target = folder.file("index");
        ASSERT_EQ(::link(source.c_str(), target.c_str()), 0);
        const std::optional<FileIdentity> file = regularFileAt(source);
        ASSERT_TRUE(file.has_value());
        std::vector<std::string> expected{"index", "key.VUL"};
        if (route == Route::HelperAlone) {
            const std::string fresh = folder.file("fresh");
            writeFile(fresh, NewKey);
            expected.insert(expected.begin(), "fresh");
            EXPECT_EQ(runReplaceHelper(fresh, folder.path(),
                                       "index .vulo-key-direct" + identityArguments("--checked", *file) +
                                           identityArguments("--source", *file)),
                      IsTheSourceExit);
        } else {
            PreparedKeyFile prepared(target, NewKey,
                                     route == Route::NamedTemporary ? TemporaryFile::Named
                                                                    : TemporaryFile::UnnamedIfPossible);
            const WriteResult result = prepared.putInPlace(
                {.replace = true,
                 .guard = {.checked = file, .source = file},
                 .replaceHelper = route == Route::Helper ? installedReplaceHelper() : std::string()});
            EXPECT_EQ(result.outcome, WriteOutcome::IsTheSource);
        }
        EXPECT_EQ(contentOf(source), OldKey);
        EXPECT_EQ(contentOf(target), OldKey);
        EXPECT_EQ(folder.entries(), expected) << "something was left beside it";
    }
}

// --- The replace helper and its fallback -----------------------------------------------------------------

TEST(ReplaceHelper, StandsWhereTheWriterLooksForIt) {
    const std::string helper = installedReplaceHelper();
    ASSERT_FALSE(helper.empty()) << "the running program was not found";
    EXPECT_EQ(::access(helper.c_str(), X_OK), 0)
        << helper << ": " << std::strerror(errno) << "; every replace would fall back to the in-process step";
}

enum class Helper { Installed, Missing, NoName, FailsWithENOSPC };

struct RouteCase {
    const char* name;
    Helper helper;
    TargetKind existing;
    NamingRoute route;
    WriteOutcome outcome;
    HelperFault fault;
    int code;
};

const RouteCase RouteCases[] = {
    {"installed helper replaces", Helper::Installed, TargetKind::RegularFile, NamingRoute::Helper,
     WriteOutcome::Written, HelperFault::None, 0},
    {"free name needs no helper", Helper::Installed, TargetKind::Nothing, NamingRoute::Linked,
     WriteOutcome::Written, HelperFault::None, 0},
    {"missing helper falls back", Helper::Missing, TargetKind::RegularFile, NamingRoute::InProcess,
     WriteOutcome::Written, HelperFault::None, 0},
    {"no helper name falls back", Helper::NoName, TargetKind::RegularFile, NamingRoute::InProcess,
     WriteOutcome::Written, HelperFault::None, 0},
    // The error is the helper's step's, and is reported as the helper's, not as the writer's own.
    {"helper's exit status is the error", Helper::FailsWithENOSPC, TargetKind::RegularFile,
     NamingRoute::Helper, WriteOutcome::HelperFailed, HelperFault::StepFailed, ENOSPC},
};

void PrintTo(const RouteCase& c, std::ostream* out) {
    *out << c.name;
}

class ReplaceRoute : public testing::TestWithParam<RouteCase> {};

TEST_P(ReplaceRoute, ReplacesThroughTheHelperOrInProcessAndLeavesNothing) {
    const RouteCase& c = GetParam();
    const TemporaryFolder folder;
    const TemporaryFolder helperFolder;
    std::string helper;
    switch (c.helper) {
    case Helper::Installed:
        helper = installedReplaceHelper();
        break;
    case Helper::Missing:
        helper = helperFolder.file("vulo-key-replace");
        break;
    case Helper::NoName:
        break;
    case Helper::FailsWithENOSPC:
        helper = helperFolder.file("failing-helper");
        writeFile(helper, "#!/bin/sh\nexit " + std::to_string(FailedExitBase + ENOSPC) + "\n", 0755);
        break;
    }
    const PlacedTarget placed = placeTarget(c.existing, folder.path());
    WriteResult result;
    NamingRoute route = NamingRoute::None;
    {
        PreparedKeyFile file(placed.path, NewKey, TemporaryFile::UnnamedIfPossible);
        ASSERT_EQ(file.error(), 0);
        result = file.putInPlace({.replace = true, .replaceHelper = helper});
        route = file.route();
    }
    EXPECT_EQ(route, c.route);
    EXPECT_EQ(result.outcome, c.outcome);
    EXPECT_EQ(result.helperFault, c.fault);
    EXPECT_EQ(result.helperCode, c.code);
    EXPECT_EQ(contentOf(placed.path), c.outcome == WriteOutcome::Written ? NewKey : OldKey);
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"target"}) << "a hidden name was left behind";
}

INSTANTIATE_TEST_SUITE_P(HelperOrNot, ReplaceRoute, testing::ValuesIn(RouteCases),
                         [](const testing::TestParamInfo<RouteCase>& info) {
                             return testName(info.param.name);
                         });

// --- Named temporary files and the program's own signal handling ------------------------------------------

TEST(NamedTemporary, IsShownToTheProgramsHandlerAndTheWriterInstallsNone) {
    const TemporaryFolder folder;
    const std::string target = folder.file("key.VUL");
    struct sigaction before[3]{};
    const int signals[] = {SIGINT, SIGTERM, SIGHUP};
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(::sigaction(signals[i], nullptr, &before[i]), 0);
    }
    EXPECT_EQ(pendingTemporaryFile(), nullptr);
    {
        PreparedKeyFile file(target, NewKey, TemporaryFile::Named);
        ASSERT_EQ(file.error(), 0);
        const char* pending = pendingTemporaryFile();
        ASSERT_NE(pending, nullptr) << "a handler would not know what to remove";
        EXPECT_EQ(contentOf(folder.file(pending)), NewKey);
        EXPECT_EQ(folder.entries().size(), 1u);
        for (int i = 0; i < 3; ++i) {
            struct sigaction now {};
            ASSERT_EQ(::sigaction(signals[i], nullptr, &now), 0);
            EXPECT_EQ(now.sa_handler, before[i].sa_handler)
                << "the writer installed a handler for " << signals[i];
        }
        EXPECT_EQ(file.putInPlace({.replaceHelper = installedReplaceHelper()}).outcome,
                  WriteOutcome::Written);
        EXPECT_EQ(pendingTemporaryFile(), nullptr) << "still shown after it got its name";
    }
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"key.VUL"});
}

// --- Kills ---------------------------------------------------------------------------------------------

// Tells when a name starting with the hidden prefix appears in a folder.
class HiddenNameWatch {
public:
    explicit HiddenNameWatch(const std::string& folder)
        : m_fd(::inotify_init1(IN_CLOEXEC | IN_NONBLOCK)) {
        ::inotify_add_watch(m_fd, folder.c_str(), IN_CREATE | IN_MOVED_TO);
    }
    ~HiddenNameWatch() { ::close(m_fd); }
    HiddenNameWatch(const HiddenNameWatch&) = delete;
    HiddenNameWatch& operator=(const HiddenNameWatch&) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

// Waits up to `milliseconds` for a hidden name to appear; false when none did.
bool waitForHiddenName(const HiddenNameWatch& watch, int milliseconds) {
    alignas(inotify_event) char buffer[4096];
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end) {
        pollfd ready{watch.fd(), POLLIN, 0};
        if (::poll(&ready, 1, 10) <= 0) {
            continue;
        }
        const ssize_t length = ::read(watch.fd(), buffer, sizeof buffer);
        for (ssize_t at = 0; at < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if (event->len > 0 && std::string_view(event->name).starts_with(HiddenNamePrefix)) {
                return true;
            }
            at += ssize_t(sizeof(inotify_event) + event->len);
        }
    }
    return false;
}

// A process that runs threads replaces a key file again and again and is killed, with its process group,
// at a random moment: afterwards the folder holds the key file with the old content or a whole new one.
TEST(KilledWriter, LeavesTheOldFileOrTheNewOneAndNothingElse) {
    // Helpers whose parent was killed come to this process, which waits for them to end.
    ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    // On a tmpfs there is no disk to wait for, so more of the kills fall into the naming.
    std::string whyNot;
    const auto system = SmallFileSystem::mount(4 << 20, whyNot);
    const TemporaryFolder onDisk;
    const std::string base = system ? system->path() : onDisk.path();
    const std::string first = std::string(LongestKeyFile - 2, 'a') + "\r\n";
    const std::string second = std::string(LongestKeyFile - 2, 'b') + "\r\n";

    // How long a replace takes here, so that the kills spread over the first few of them.
    const std::string timed = base + "/timed.VUL";
    const auto begin = std::chrono::steady_clock::now();
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(writeKeyFile(timed, first, {.replace = true}).outcome, WriteOutcome::Written);
    }
    const auto perWrite =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - begin) / 5;
    ::unlink(timed.c_str());
    std::uniform_int_distribution<long> delay(0, 2000 + 4 * perWrite.count());

    std::mt19937 random(std::random_device{}());
    constexpr int Runs = 150;
    int replaced = 0;
    int aimed = 0;
    for (int run = 0; run < Runs; ++run) {
        const std::string folder = base + "/run";
        ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
        const std::string target = folder + "/key.VUL";
        writeFile(target, OldKey, 0600);
        const HiddenNameWatch watch(folder);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::setpgid(0, 0);
            for (int i = 0; i < 2; ++i) {
                std::thread([] {
                    std::atomic<unsigned> spin{0};
                    for (;;) {
                        spin.fetch_add(1, std::memory_order_relaxed);
                    }
                }).detach();
            }
            for (unsigned i = 0;; ++i) {
                writeKeyFile(target, i % 2 == 0 ? first : second, {.replace = true});
            }
        }
        ::setpgid(child, child);
        // Every other kill is aimed at the moment a replace has made its hidden second name.
        if (run % 2 == 0) {
            ::usleep(useconds_t(delay(random)));
        } else {
            aimed += waitForHiddenName(watch, 2000) ? 1 : 0;
        }
        ::kill(-child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer ended on its own";
        while (::waitpid(-1, nullptr, 0) > 0 || errno == EINTR) {
        }

        const auto entries = entriesOf(folder);
        ASSERT_EQ(entries, std::vector<std::string>{"key.VUL"})
            << "run " << run << ": " << entries.size() << " entries, the last " << entries.back();
        const std::string content = contentOf(target);
        ASSERT_TRUE(content == OldKey || content == first || content == second)
            << "run " << run << ": a damaged key file of " << content.size() << " bytes";
        EXPECT_EQ(modeOf(target), unsigned(S_IFREG | 0600));
        replaced += content == OldKey ? 0 : 1;
        std::filesystem::remove_all(folder);
    }
    std::printf("%s: the file was replaced before the kill in %d of %d runs, %d kills came as a hidden name "
                "appeared\n",
                system ? "tmpfs" : whyNot.c_str(), replaced, Runs, aimed);
    EXPECT_GT(replaced, 0) << "no run got as far as replacing the file";
}

} // namespace
