// Tells whether one successor step from START can give GROUP: under some clock reading from FROM to TO
// (milliseconds since midnight UTC, wrapping at midnight), printing the first such reading; or, without a
// span of readings, under any draws at all, as the system's random source may give, printing them.
#include "generator/clock_source.h"
#include "generator/code_group.h"
#include "generator/step_random.h"
#include "generator/successor_step.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

int underSomeReading(const vulo::TCodeGroup& start, const vulo::TCodeGroup& group, std::uint32_t from,
                     std::uint32_t to) {
    for (std::uint32_t reading = from;; reading = (reading + 1) % vulo::MillisecondsPerDay) {
        vulo::FixedClock clock(reading);
        vulo::TStepRandom random(clock);
        if (vulo::SuccessorStep(start, random) == group) {
            std::printf("%u\n", reading);
            return 0;
        }
        if (reading == to) {
            return 1;
        }
    }
}

int underSomeDraws(const vulo::TCodeGroup& start, const vulo::TCodeGroup& group) {
    for (std::uint8_t a = 0; a < 26; ++a) {
        for (std::uint8_t b = 0; b < 26; ++b) {
            for (std::uint8_t c = 0; c < 26; ++c) {
                for (std::uint8_t d = 0; d < 3; ++d) {
                    for (std::uint8_t e = 0; e < 2; ++e) {
                        if (vulo::NextGroup(start, vulo::TStepDraws{a, b, c, d, e}) == group) {
                            std::printf("draws %u %u %u %u %u\n", a, b, c, d, e);
                            return 0;
                        }
                    }
                }
            }
        }
    }
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 5) {
        std::fprintf(stderr, "usage: step_witness START GROUP [FROM_MS TO_MS]\n");
        return 2;
    }
    const auto start = vulo::GroupFromText(argv[1]);
    const auto group = vulo::GroupFromText(argv[2]);
    if (!start || !group) {
        std::fprintf(stderr, "step_witness: START and GROUP are five letters a-z\n");
        return 2;
    }
    if (argc == 3) {
        return underSomeDraws(*start, *group);
    }
    const auto from = static_cast<std::uint32_t>(std::stoul(argv[3]) % vulo::MillisecondsPerDay);
    const auto to = static_cast<std::uint32_t>(std::stoul(argv[4]) % vulo::MillisecondsPerDay);
    return underSomeReading(*start, *group, from, to);
}
