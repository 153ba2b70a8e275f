// Draws made uniform from random bytes: which bytes are thrown away, and the order and ranges of a step's
// draws.
#include "generator/step_draw_source.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace vulo {
namespace {

// Hands out the given bytes in order and counts them; running past the end is a fault of the test.
class ScriptedBytes final : public RandomBytes {
public:
    explicit ScriptedBytes(std::vector<std::uint8_t> bytes)
        : m_bytes(std::move(bytes)) {}
    std::uint8_t nextByte() override {
        if (m_used == m_bytes.size()) {
            ADD_FAILURE() << "more than the " << m_bytes.size() << " scripted bytes taken";
            return 0;
        }
        return m_bytes[m_used++];
    }
    std::size_t used() const { return m_used; }

private:
    std::vector<std::uint8_t> m_bytes;
    std::size_t m_used = 0;
};

// Every byte value once, over and over.
class CountingBytes final : public RandomBytes {
public:
    std::uint8_t nextByte() override { return static_cast<std::uint8_t>(m_next++); }
    unsigned taken() const { return m_next; }

private:
    unsigned m_next = 0;
};

struct BelowCase {
    const char* name;
    unsigned n;
    std::vector<std::uint8_t> bytes;
    std::vector<unsigned> expected; // one draw each; all bytes are used up by them
};

void PrintTo(const BelowCase& c, std::ostream* os) {
    *os << "below " << c.n << " from " << c.bytes.size() << " bytes";
}

const BelowCase BelowCases[] = {
    // 234 = 9 × 26 is the first byte that would favour 0.
    {"26_keeps_bytes_below_234", 26, {0, 25, 26, 233, 7}, {0, 25, 0, 25, 7}},
    {"26_skips_234_to_255", 26, {234, 255, 240, 3, 250, 233}, {3, 25}},
    {"3_skips_only_255", 3, {254, 255, 255, 4, 0}, {2, 1, 0}},
    {"2_keeps_every_byte", 2, {255, 254, 1, 128}, {1, 0, 1, 0}},
    {"1_is_always_0", 1, {255, 0}, {0, 0}},
    {"256_is_the_byte", 256, {255, 0, 77}, {255, 0, 77}},
};

class DrawBelow : public testing::TestWithParam<BelowCase> {};

TEST_P(DrawBelow, keepsOnlyBytesThatFallEvenly) {
    const BelowCase& c = GetParam();
    ScriptedBytes bytes(c.bytes);
    std::vector<unsigned> drawn;
    for (std::size_t i = 0; i < c.expected.size(); ++i) {
        drawn.push_back(UniformBelow(bytes, c.n));
    }
    EXPECT_EQ(drawn, c.expected);
    EXPECT_EQ(bytes.used(), c.bytes.size()) << "a byte was left or taken too many";
}

INSTANTIATE_TEST_SUITE_P(Rows, DrawBelow, testing::ValuesIn(BelowCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DrawBelow, givesEveryValueEquallyOftenWhenEveryByteComesEquallyOften) {
    for (const unsigned n : {26u, 3u, 2u, 7u, 100u, 255u}) {
        CountingBytes bytes;
        std::map<unsigned, unsigned> seen;
        // Two rounds of all 256 byte values, less the bytes after the last accepted one.
        const unsigned accepted = acceptedBytesBelow(n);
        for (unsigned i = 0; i < 2 * accepted; ++i) {
            ++seen[UniformBelow(bytes, n)];
        }
        EXPECT_EQ(seen.size(), n) << "below " << n;
        for (const auto& [value, count] : seen) {
            EXPECT_LT(value, n);
            EXPECT_EQ(count, 2 * accepted / n) << "value " << value << " below " << n;
        }
        EXPECT_EQ(bytes.taken(), 256 + accepted) << "below " << n;
    }
}

struct StepDrawsCase {
    const char* name;
    std::vector<std::uint8_t> bytes;
    TStepDraws expected;
};

void PrintTo(const StepDrawsCase& c, std::ostream* os) {
    *os << int(c.expected.a) << "," << int(c.expected.b) << "," << int(c.expected.c) << ","
        << int(c.expected.d) << "," << int(c.expected.e);
}

const StepDrawsCase StepDrawsCases[] = {
    {"in_order_a_b_c_d_e", {0, 1, 2, 1, 1}, {0, 1, 2, 1, 1}},
    {"each_in_its_range", {25, 51, 233, 254, 255}, {25, 25, 25, 2, 1}},
    // A byte thrown away for one draw is not handed to the next one.
    {"rejected_bytes_stay_with_their_draw", {250, 5, 240, 6, 234, 7, 255, 8, 9}, {5, 6, 7, 2, 1}},
};

class UniformDraws : public testing::TestWithParam<StepDrawsCase> {};

TEST_P(UniformDraws, drawABCBelow26DBelow3EBelow2) {
    const StepDrawsCase& c = GetParam();
    ScriptedBytes bytes(c.bytes);
    UniformStepDraws draws(bytes);
    EXPECT_EQ(draws.nextDraws(), c.expected);
    EXPECT_EQ(bytes.used(), c.bytes.size());
}

INSTANTIATE_TEST_SUITE_P(Rows, UniformDraws, testing::ValuesIn(StepDrawsCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace vulo
