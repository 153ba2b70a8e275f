// Reading at the limit: a byte short of it, right at it, one and a few past it, by name and through "-".
#include "keyfile/bounded_read.h"
#include "keyfile/key_file_layout.h"
#include "tests/support/hostile_targets.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

namespace vulo::keyfile {
namespace {

using vulo::test::TemporaryFolder;
using vulo::test::writeFile;

// 30,611 bytes of table text and the key file's final CR LF.
static_assert(LongestKeyFile == 30'613);

// Checks that readBoundedInput keeps at most one byte more than its limit and reports whether
// there was more. Each size case is run against each source: the path itself, or "-" with a
// descriptor open on the file or on a pipe. The test writes a known pattern, notes the device and
// inode of what will be read, then compares the kept bytes, the flag and the identity with the
// case's row.
enum class Source { ByName, StandardInputFile, StandardInputPipe };

const char* sourceName(Source source) {
    switch (source) {
    case Source::ByName:
        return "by_name";
    case Source::StandardInputFile:
        return "standard_input_file";
    case Source::StandardInputPipe:
        return "standard_input_pipe";
    }
    // Reached only by a value outside the enumerators; without it the function would run off its
    // end.
    return "";
}

struct LimitCase {
    const char* name;
    std::size_t limit;
    std::size_t size; // of what is there to read
    std::size_t read; // bytes kept: all of them up to one past the limit
    bool tooLong;
};

void PrintTo(const LimitCase& c, std::ostream* out) {
    *out << c.name;
}

const LimitCase LimitCases[] = {
    {"one_short", 16, 15, 15, false},
    {"at_the_limit", 16, 16, 16, false},
    {"one_past", 16, 17, 17, true},
    {"five_past", 16, 21, 17, true},
    {"nothing_within_nothing", 0, 0, 0, false},
    {"one_byte_past_nothing", 0, 1, 1, true},
    {"key_file_one_short", 30'613, 30'612, 30'612, false},
    {"key_file_at_the_limit", 30'613, 30'613, 30'613, false},
    {"key_file_one_past", 30'613, 30'614, 30'614, true},
    {"key_file_five_past", 30'613, 30'618, 30'614, true},
};

// No two neighbouring bytes alike and no repeat within 251 bytes, so a byte lost or read twice shows.
std::string content(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        // 251 divides no power of two, so a block shifted by a buffer size shows too: byte 4096 is
        // 80, not 0.
        bytes[i] = static_cast<char>(i % 251);
    }
    return bytes;
}

class ReadAtTheLimit : public testing::TestWithParam<std::tuple<LimitCase, Source>> {};

TEST_P(ReadAtTheLimit, keepsUpToOneBytePastItAndSaysWhetherThereWasMore) {
    const auto& [c, source] = GetParam();
    const std::string bytes = content(c.size);
    const TemporaryFolder folder;
    const std::string path = folder.file("key.VUL");
    writeFile(path, bytes);

    int fd = -1;
    if (source == Source::StandardInputFile) {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
    } else if (source == Source::StandardInputPipe) {
        int ends[2];
        ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
        // Written whole before anyone reads: the largest case, 30,618 bytes, must fit the pipe, or
        // this single thread would block here for good.
        ASSERT_EQ(::write(ends[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()))
            << "the pipe holds 64 KiB";
        ::close(ends[1]);
        fd = ends[0];
    }
    struct stat expected {};
    // Taken before the read, while the descriptor is still open; a pipe has no path to look up, so
    // only fstat can identify it.
    ASSERT_EQ(fd >= 0 ? ::fstat(fd, &expected) : ::stat(path.c_str(), &expected), 0);

    const BoundedInput input = readBoundedInput(source == Source::ByName ? path : "-", c.limit, fd);
    if (fd >= 0) {
        ::close(fd);
    }

    EXPECT_TRUE(input.ok()) << "error " << input.error << ", not regular " << input.notRegular.has_value();
    EXPECT_EQ(input.tooLong, c.tooLong);
    ASSERT_EQ(input.bytes.size(), c.read);
    // Compared as a bool, so a failure prints the short message and not two strings of up to
    // 30,614 bytes.
    EXPECT_TRUE(input.bytes == bytes.substr(0, c.read)) << "not the first " << c.read << " bytes";
    ASSERT_TRUE(input.file.has_value());
    EXPECT_EQ(input.file->device, expected.st_dev);
    EXPECT_EQ(input.file->inode, expected.st_ino);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ReadAtTheLimit,
                         testing::Combine(testing::ValuesIn(LimitCases),
                                          testing::Values(Source::ByName, Source::StandardInputFile,
                                                          Source::StandardInputPipe)),
                         [](const auto& info) {
                             // Joins both names, as in "one_past_by_name", since test names must
                             // be unique within the suite.
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    sourceName(std::get<1>(info.param));
                         });

} // namespace
} // namespace vulo::keyfile
