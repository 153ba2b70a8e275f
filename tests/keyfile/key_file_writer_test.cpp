// The key file writer called directly, with both kinds of temporary file, so that the named one that
// file systems without unnamed files get is tested on any machine.
#include "keyfile/key_file_writer.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <random>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace vulo::keyfile;
namespace fs = std::filesystem;

// A fresh folder under the system's temporary folder, removed afterwards.
class Folder {
public:
    Folder() {
        std::string pattern = (fs::temp_directory_path() / "key-file-output-XXXXXX").string();
        m_path = ::mkdtemp(pattern.data());
    }
    ~Folder() { fs::remove_all(m_path); }
    const fs::path& path() const { return m_path; }
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_path)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    fs::path m_path;
};

std::string contentOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

unsigned modeOf(const fs::path& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 ? info.st_mode : 0;
}

enum class Existing { Nothing, RegularFile, Fifo, Folder, Link };

struct Case {
    const char* name;
    Existing existing;
    bool replace;
    WriteOutcome outcome;
    bool newContent; // the name holds the new bytes afterwards
};

const Case Cases[] = {
    {"new_file", Existing::Nothing, false, WriteOutcome::Written, true},
    {"new_file_with_replace", Existing::Nothing, true, WriteOutcome::Written, true},
    {"existing_file_kept", Existing::RegularFile, false, WriteOutcome::AlreadyExists, false},
    {"existing_file_replaced", Existing::RegularFile, true, WriteOutcome::Written, true},
    {"fifo_left_alone", Existing::Fifo, true, WriteOutcome::NotAFile, false},
    {"folder_left_alone", Existing::Folder, true, WriteOutcome::NotAFile, false},
    {"link_left_alone", Existing::Link, true, WriteOutcome::NotAFile, false},
};

class KeyFileOutputTest : public testing::TestWithParam<std::tuple<Case, TemporaryFile>> {};

TEST_P(KeyFileOutputTest, WritesOnlyRegularFilesOwnerOnlyAndLeavesNothingElse) {
    const auto& [c, temporary] = GetParam();
    const Folder folder;
    const fs::path target = folder.path() / "key.VUL";
    const std::string old = "old key\r\n";
    { std::ofstream(folder.path() / "linked.VUL", std::ios::binary) << old; }
    switch (c.existing) {
    case Existing::Nothing:
        break;
    case Existing::RegularFile:
        std::ofstream(target, std::ios::binary) << old;
        fs::permissions(target, fs::perms(0644));
        break;
    case Existing::Fifo:
        ASSERT_EQ(::mkfifo(target.c_str(), 0666), 0);
        break;
    case Existing::Folder:
        fs::create_directory(target);
        break;
    case Existing::Link:
        fs::create_symlink("linked.VUL", target);
        break;
    }
    const unsigned modeBefore = modeOf(target);
    std::vector<std::string> expectedEntries = folder.entries();
    if (c.existing == Existing::Nothing && c.newContent) {
        expectedEntries.push_back("key.VUL");
        std::sort(expectedEntries.begin(), expectedEntries.end());
    }

    const WriteResult result = writeKeyFile(target.string(), "new table\r\n\r\n", c.replace, temporary);

    EXPECT_EQ(result.outcome, c.outcome);
    EXPECT_EQ(folder.entries(), expectedEntries) << "a temporary file was left behind";
    EXPECT_EQ(contentOf(folder.path() / "linked.VUL"), old) << "written through a link";
    if (c.newContent) {
        EXPECT_EQ(contentOf(target), "new table\r\n\r\n");
        EXPECT_EQ(modeOf(target), unsigned(S_IFREG | 0600)) << "new and replaced key files are owner-only";
    } else {
        EXPECT_EQ(modeOf(target), modeBefore);
        if (c.existing == Existing::RegularFile) {
            EXPECT_EQ(contentOf(target), old);
        }
    }
    if (c.outcome == WriteOutcome::NotAFile) {
        EXPECT_EQ(result.existingMode & S_IFMT, modeBefore & S_IFMT);
    }
}

std::string caseName(const testing::TestParamInfo<std::tuple<Case, TemporaryFile>>& info) {
    const bool named = std::get<1>(info.param) == TemporaryFile::Named;
    return std::string(std::get<0>(info.param).name) + (named ? "_named" : "_unnamed");
}

INSTANTIATE_TEST_SUITE_P(TargetsAndTemporaries, KeyFileOutputTest,
                         testing::Combine(testing::ValuesIn(Cases),
                                          testing::Values(TemporaryFile::UnnamedIfPossible,
                                                          TemporaryFile::Named)),
                         caseName);

// SIGTERM, SIGINT or SIGHUP at any moment of writes through a named temporary file: the folder holds the
// key file or nothing, never the temporary file.
TEST(KeyFileOutputSignals, NamedTemporaryIsRemovedWhenTheRunIsEnded) {
    const std::string table(30613, 'x');
    std::mt19937 random(std::random_device{}());
    int runsWithAFile = 0;
    for (int run = 0; run < 60; ++run) {
        const Folder folder;
        const fs::path target = folder.path() / "key.VUL";
        const int signal = std::array{SIGTERM, SIGINT, SIGHUP}[run % 3];
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Writes until it is ended; every write replaces the last.
            for (;;) {
                writeKeyFile(target.string(), table, true, TemporaryFile::Named);
            }
        }
        ::usleep(std::uniform_int_distribution<useconds_t>(0, 20000)(random));
        ::kill(child, signal);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "ended by the signal itself";
        const auto entries = folder.entries();
        EXPECT_TRUE(entries.empty() || entries == std::vector<std::string>{"key.VUL"})
            << entries.size() << " entries, the last " << entries.back();
        if (!entries.empty()) {
            EXPECT_EQ(contentOf(target), table);
        }
        runsWithAFile += entries.empty() ? 0 : 1;
    }
    EXPECT_GT(runsWithAFile, 0) << "no run got as far as writing a file";
}

} // namespace
