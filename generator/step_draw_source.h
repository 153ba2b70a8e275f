// Step draws that do not come from the clock: a source of whole draws, and draws made uniform from bytes.
#pragma once

#include "generator/successor_step.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

namespace vulo {

// Where each step's five draws come from when a table is not made on the clock-seeded step random source.
class StepDrawSource {
public:
    virtual ~StepDrawSource() = default;
    virtual TStepDraws nextDraws() = 0;
};

// Uniformly random bytes from outside the generator: the system's random source, or a test's fixed ones.
class RandomBytes {
public:
    virtual ~RandomBytes() = default;
    virtual std::uint8_t nextByte() = 0;
};

// Fills a buffer whole with uniformly random bytes: 0, or the error number why it could not.
using RandomFill = std::function<int(std::span<std::uint8_t>)>;

// Bytes taken from `fill` a block at a time. After a failed fill every byte is 0, and whatever was drawn
// from them must not be used: error() tells the first failure, 0 while none failed.
class BlockRandomBytes final : public RandomBytes {
public:
    explicit BlockRandomBytes(RandomFill fill);

    std::uint8_t nextByte() override;
    int error() const { return m_error; }

private:
    void refill();

    RandomFill m_fill;
    std::array<std::uint8_t, 256> m_buffer{};
    std::size_t m_next;
    int m_error = 0;
};

// Bytes at or above this bound are thrown away when drawing below n: the bytes below it fall evenly on
// every value below n, which a plain byte modulo n would not (256 = 9 × 26 + 22 favours 0 to 21).
constexpr unsigned acceptedBytesBelow(unsigned n) {
    return 256 - 256 % n;
}

// A value from 0 to n - 1, each equally likely; n from 1 to 256.
std::uint8_t UniformBelow(RandomBytes& bytes, unsigned n);

// a, b and c below 26, d below 3, e below 2, drawn in that order, as the clock-seeded source draws them,
// but each one independent of the others and of every other step.
class UniformStepDraws final : public StepDrawSource {
public:
    explicit UniformStepDraws(RandomBytes& bytes)
        : m_bytes(bytes) {}
    TStepDraws nextDraws() override;

private:
    RandomBytes& m_bytes;
};

} // namespace vulo
