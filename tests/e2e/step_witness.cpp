// Tells whether one successor step from START can give GROUP under some clock reading from FROM to TO
// (milliseconds since midnight UTC, wrapping at midnight); prints the first such reading.
#include "generator/clock_source.h"
#include "generator/code_group.h"
#include "generator/step_random.h"
#include "generator/successor_step.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: step_witness START GROUP FROM_MS TO_MS\n");
        return 2;
    }
    const auto start = vulo::GroupFromText(argv[1]);
    const auto group = vulo::GroupFromText(argv[2]);
    if (!start || !group) {
        std::fprintf(stderr, "step_witness: START and GROUP are five letters a-z\n");
        return 2;
    }
    const auto from = static_cast<std::uint32_t>(std::stoul(argv[3]) % vulo::MillisecondsPerDay);
    const auto to = static_cast<std::uint32_t>(std::stoul(argv[4]) % vulo::MillisecondsPerDay);
    for (std::uint32_t reading = from;; reading = (reading + 1) % vulo::MillisecondsPerDay) {
        vulo::FixedClock clock(reading);
        vulo::TStepRandom random(clock);
        if (vulo::SuccessorStep(*start, random) == *group) {
            std::printf("%u\n", reading);
            return 0;
        }
        if (reading == to) {
            return 1;
        }
    }
}
