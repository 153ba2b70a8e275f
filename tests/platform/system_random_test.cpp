// The system's random source behind the step draws: fetches resumed or failing, and draws that a
// chi-square check finds evenly spread, while it does find the bias of a plain byte modulo.
#include "generator/step_draw_source.h"
#include "platform/system_random.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace vulo::platform {
namespace {

// --- Fetching ---------------------------------------------------------------------------------------

// One answer of the stand-in for getrandom: that many bytes, or -1 with an error number.
struct Fetch {
    long result;
    int error = 0;
};

// The stand-in hands out bytes 0, 1, 2 ... across all its answers, and counts calls past its script.
std::vector<Fetch> g_script;
std::size_t g_scriptAt = 0;
std::uint8_t g_nextValue = 0;
int g_callsPastScript = 0;
bool g_flagsOtherThanZero = false;

long scriptedFill(void* buffer, std::size_t length, unsigned flags) {
    g_flagsOtherThanZero |= flags != 0;
    if (g_scriptAt == g_script.size()) {
        ++g_callsPastScript;
        errno = ENOSYS;
        return -1;
    }
    const Fetch fetch = g_script[g_scriptAt++];
    if (fetch.result < 0) {
        errno = fetch.error;
        return -1;
    }
    const auto count = std::min(static_cast<std::size_t>(fetch.result), length);
    for (std::size_t i = 0; i < count; ++i) {
        static_cast<std::uint8_t*>(buffer)[i] = g_nextValue++;
    }
    return static_cast<long>(count);
}

struct FetchCase {
    const char* name;
    std::vector<Fetch> script;
    std::size_t goodBytes; // bytes 0, 1, 2 ... before the rest are 0
    int error;
};

void PrintTo(const FetchCase& c, std::ostream* os) {
    *os << c.script.size() << " fetches, " << c.goodBytes << " good bytes, error " << c.error;
}

constexpr std::size_t BytesRead = 512;

const FetchCase FetchCases[] = {
    {"whole_blocks", {{256}, {256}}, 512, 0},
    {"short_fetches_are_resumed", {{100}, {1}, {155}, {200}, {56}}, 512, 0},
    {"interrupted_fetches_are_repeated", {{-1, EINTR}, {256}, {-1, EINTR}, {-1, EINTR}, {256}}, 512, 0},
    {"no_system_call", {{-1, ENOSYS}}, 0, ENOSYS},
    {"refused_after_a_block", {{256}, {-1, EPERM}}, 256, EPERM},
    {"refused_half_way_through_a_block", {{256}, {40}, {-1, EFAULT}}, 256, EFAULT},
    {"nothing_fetched", {{0}}, 0, EIO},
};

class SystemBytes : public testing::TestWithParam<FetchCase> {};

TEST_P(SystemBytes, comeInOrderOrStopAtTheFirstFailure) {
    const FetchCase& c = GetParam();
    g_script = c.script;
    g_scriptAt = 0;
    g_nextValue = 0;
    g_callsPastScript = 0;
    g_flagsOtherThanZero = false;

    BlockRandomBytes bytes(
        [](std::span<std::uint8_t> block) { return fillRandomThrough(&scriptedFill, block); });
    std::vector<unsigned> got;
    for (std::size_t i = 0; i < BytesRead; ++i) {
        got.push_back(bytes.nextByte());
    }
    std::vector<unsigned> expected;
    for (std::size_t i = 0; i < BytesRead; ++i) {
        expected.push_back(i < c.goodBytes ? i % 256 : 0);
    }
    EXPECT_EQ(got, expected);
    EXPECT_EQ(bytes.error(), c.error) << std::strerror(bytes.error());
    EXPECT_EQ(g_scriptAt, c.script.size()) << "not every answer was asked for";
    EXPECT_EQ(g_callsPastScript, 0) << "asked again after a failure, or asked for more than needed";
    EXPECT_FALSE(g_flagsOtherThanZero) << "only the plain blocking call is wanted";
}

INSTANTIATE_TEST_SUITE_P(Rows, SystemBytes, testing::ValuesIn(FetchCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Even spread ------------------------------------------------------------------------------------

using DrawFn = unsigned (*)(RandomBytes&, unsigned n);

unsigned uniformDraw(RandomBytes& bytes, unsigned n) {
    return UniformBelow(bytes, n);
}

// What the rejection avoids: 256 is no multiple of 26 or 3, so small values come up more often.
unsigned byteModulo(RandomBytes& bytes, unsigned n) {
    return bytes.nextByte() % n;
}

// Values of the chi-square statistic exceeded by chance with probability 1e-6, for n - 1 degrees of
// freedom; worked out from the regularized incomplete gamma function and checked against the closed
// forms for 1 and 2 degrees and for odd degrees through erfc.
double criticalAtOneInAMillion(unsigned n) {
    switch (n) {
    case 2:
        return 23.928;
    case 3:
        return 27.631;
    case 26:
        return 73.895;
    default:
        ADD_FAILURE() << "no critical value for " << n;
        return 0;
    }
}

struct SpreadCase {
    const char* name;
    DrawFn draw;
    unsigned n;
    unsigned draws;
    bool even; // expected to pass the check
};

void PrintTo(const SpreadCase& c, std::ostream* os) {
    *os << c.draws << " draws below " << c.n;
}

const SpreadCase SpreadCases[] = {
    {"a_b_c_below_26", uniformDraw, 26, 1'000'000, true},
    {"d_below_3", uniformDraw, 3, 1'000'000, true},
    {"e_below_2", uniformDraw, 2, 1'000'000, true},
    // The check has the power to see a bias: 0 to 21 come 10 times in 256 and 22 to 25 nine times.
    {"byte_modulo_26_is_caught", byteModulo, 26, 1'000'000, false},
    // 0 comes 86 times in 256, 1 and 2 85 times: a bias of 0.8 %, which takes many draws to see.
    {"byte_modulo_3_is_caught", byteModulo, 3, 20'000'000, false},
};

class SystemDraws : public testing::TestWithParam<SpreadCase> {};

TEST_P(SystemDraws, areEvenlySpreadByAChiSquareCheck) {
    const SpreadCase& c = GetParam();
    BlockRandomBytes bytes(fillRandom);
    std::vector<double> counts(c.n, 0.0);
    for (unsigned i = 0; i < c.draws; ++i) {
        const unsigned value = c.draw(bytes, c.n);
        ASSERT_LT(value, c.n);
        ++counts[value];
    }
    ASSERT_EQ(bytes.error(), 0) << std::strerror(bytes.error());
    const double expected = static_cast<double>(c.draws) / c.n;
    double chiSquare = 0;
    for (const double count : counts) {
        chiSquare += (count - expected) * (count - expected) / expected;
    }
    const double critical = criticalAtOneInAMillion(c.n);
    EXPECT_EQ(chiSquare < critical, c.even)
        << "chi-square " << chiSquare << " against " << critical << " for " << c.n - 1 << " degrees";
}

INSTANTIATE_TEST_SUITE_P(Rows, SystemDraws, testing::ValuesIn(SpreadCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace vulo::platform
