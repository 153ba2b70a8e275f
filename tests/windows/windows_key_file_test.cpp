// The key file writer on Windows: a folder, a device name or a link at the name is refused; a new file
// and a replaced one hold exactly the new table, under names in any script, with nothing left beside;
// what cannot be replaced, or is swapped in at the last moment, stays as it was.
#include "keyfile/key_file_writer.h"
#include "keyfile/prepared_key_file.h"
#include "tests/support/staged_system.h"
#include "tests/windows/windows_test_support.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using namespace vulo;
using namespace vulo::keyfile;
using platform::FileKind;
using test::WindowsFolder;

const std::string OldKey = "the old key\r\n";
const std::string NewKey = "the new table\r\n\r\n";

enum class Target { Nothing, OldKey, Folder, ReadOnlyKey, Link };

struct TargetCase {
    const char* name;
    const char* fileName;
    Target target;
    bool replace;
    WriteOutcome outcome;
    FileKind kind;
    ReplaceBlocker blocker;
};

const TargetCase TargetCases[] = {
    {"new_file", "key.VUL", Target::Nothing, false, WriteOutcome::Written, FileKind::None,
     ReplaceBlocker::None},
    {"name_in_another_script", "Schlüssel ключ.VUL", Target::Nothing, false, WriteOutcome::Written,
     FileKind::None, ReplaceBlocker::None},
    {"old_key_replaced", "key.VUL", Target::OldKey, true, WriteOutcome::Written, FileKind::None,
     ReplaceBlocker::None},
    {"old_key_kept_without_replace", "key.VUL", Target::OldKey, false, WriteOutcome::AlreadyExists,
     FileKind::None, ReplaceBlocker::None},
    {"folder", "keys", Target::Folder, true, WriteOutcome::NotAFile, FileKind::Folder, ReplaceBlocker::None},
    {"device_nul", "NUL", Target::Nothing, true, WriteOutcome::NotAFile, FileKind::Device,
     ReplaceBlocker::None},
    {"device_con_with_extension", "con.VUL", Target::Nothing, true, WriteOutcome::NotAFile, FileKind::Device,
     ReplaceBlocker::None},
    {"device_com1", "COM1", Target::Nothing, false, WriteOutcome::NotAFile, FileKind::Device,
     ReplaceBlocker::None},
    {"read_only_key", "key.VUL", Target::ReadOnlyKey, true, WriteOutcome::Unreplaceable, FileKind::None,
     ReplaceBlocker::ReadOnlyFile},
    {"symbolic_link", "link.VUL", Target::Link, true, WriteOutcome::NotAFile, FileKind::SymbolicLink,
     ReplaceBlocker::None},
};

void PrintTo(const TargetCase& c, std::ostream* out) {
    *out << c.name;
}

class WindowsTarget : public testing::TestWithParam<TargetCase> {};

TEST_P(WindowsTarget, OnlyARegularFileIsReplacedAndNothingIsLeftBeside) {
    const TargetCase& c = GetParam();
    const WindowsFolder folder;
    const std::string target = folder.file(c.fileName);
    switch (c.target) {
    case Target::Nothing:
        break;
    case Target::OldKey:
        test::writeWindowsFile(target, OldKey);
        break;
    case Target::ReadOnlyKey:
        test::writeWindowsFile(target, OldKey);
        ASSERT_TRUE(::SetFileAttributesW(test::wide(target).c_str(), FILE_ATTRIBUTE_READONLY));
        break;
    case Target::Folder:
        ASSERT_TRUE(::CreateDirectoryW(test::wide(target).c_str(), nullptr));
        break;
    case Target::Link:
        test::writeWindowsFile(folder.file("key.VUL"), OldKey);
        if (!test::makeSymbolicLink(target, folder.file("key.VUL"))) {
            GTEST_SKIP() << "no symbolic link can be made here; checked on Windows only";
        }
        break;
    }
    const std::vector<std::string> before = folder.entries();

    const WriteResult result = writeKeyFile(target, NewKey, {.replace = c.replace});

    EXPECT_EQ(result.outcome, c.outcome) << "error " << result.error;
    EXPECT_EQ(result.existingKind, c.kind);
    EXPECT_EQ(result.blocker, c.blocker);
    if (c.outcome == WriteOutcome::Written) {
        EXPECT_EQ(test::windowsContentOf(target), NewKey);
        std::vector<std::string> expected = before;
        if (c.target == Target::Nothing) {
            expected.push_back(c.fileName);
        }
        EXPECT_EQ(folder.entries(), expected) << "something was left beside the key file";
    } else {
        EXPECT_EQ(folder.entries(), before) << "something was left beside the target";
        if (c.target == Target::OldKey || c.target == Target::ReadOnlyKey || c.target == Target::Link) {
            EXPECT_EQ(test::windowsContentOf(folder.file(c.target == Target::Link ? "key.VUL" : c.fileName)),
                      OldKey);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, WindowsTarget, testing::ValuesIn(TargetCases),
                         [](const testing::TestParamInfo<TargetCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(WindowsWriter, AMissingFolderIsNamedAsSuch) {
    const WindowsFolder folder;
    const WriteResult result = writeKeyFile(folder.file("missing\\key.VUL"), NewKey, {});
    EXPECT_EQ(result.outcome, WriteOutcome::Failed);
    EXPECT_EQ(result.error, ENOENT);
    EXPECT_EQ(folder.entries(), std::vector<std::string>{});
}

// The step that replaces looks at what stands at the name and holds it while it replaces: another file
// swapped in just before is found there and stays; a step the system refuses keeps the old file. Made
// certain by a staged system, not by luck.
TEST(WindowsWriter, WhatIsSwappedInOrCannotBeRenamedStaysAsItWas) {
    struct Case {
        const char* name;
        bool swap; // else the rename over the old file fails
        WriteOutcome outcome;
        const char* content; // at the name afterwards
    };
    const Case cases[] = {
        {"another file swapped in", true, WriteOutcome::Changed, "another file\r\n"},
        {"the rename refused", false, WriteOutcome::Failed, "the old key\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WindowsFolder folder;
        const std::string target = folder.file("key.VUL");
        test::writeWindowsFile(target, OldKey);
        const std::optional<FileIdentity> checked = regularFileAt(target);
        ASSERT_TRUE(checked.has_value());
        test::StagedSystem system;
        if (c.swap) {
            // The old file is kept under another name, so that the new one cannot get its index.
            system.before(test::StagedSystem::Step::RenameOver, target, [&] {
                ASSERT_TRUE(
                    ::MoveFileW(test::wide(target).c_str(), test::wide(folder.file("aside")).c_str()));
                test::writeWindowsFile(target, "another file\r\n");
            });
        } else {
            system.fail(test::StagedSystem::Step::RenameOver, target, EACCES);
        }
        const WriteResult result =
            writeKeyFile(target, NewKey, {.replace = true, .guard = {.checked = checked}}, system);
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(test::windowsContentOf(target), c.content);
        const std::vector<std::string> expected =
            c.swap ? std::vector<std::string>{"aside", "key.VUL"} : std::vector<std::string>{"key.VUL"};
        EXPECT_EQ(folder.entries(), expected) << "something was left beside it";
    }
}

// A file another program holds open without letting it be removed cannot be replaced; the old one stays,
// and the cause is Windows' own, in German.
TEST(WindowsWriter, AFileHeldOpenByAnotherProgramStays) {
    const WindowsFolder folder;
    const std::string target = folder.file("key.VUL");
    test::writeWindowsFile(target, OldKey);
    const HANDLE held = ::CreateFileW(test::wide(target).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const WriteResult result = writeKeyFile(target, NewKey, {.replace = true});
    ::CloseHandle(held);
    EXPECT_EQ(result.outcome, WriteOutcome::Failed);
    EXPECT_EQ(result.error, EBUSY);
    EXPECT_EQ(test::windowsContentOf(target), OldKey);
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"key.VUL"});
}

} // namespace
