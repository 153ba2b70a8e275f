// A main() for the fuzz harnesses where libFuzzer is not at hand (a GCC build): every seed, then mutants
// of them made by a seeded random source, each handed to the harness as libFuzzer would hand it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

struct Settings {
    long runs = 1000;
    std::uint32_t seed = 1;
    std::size_t maxLength = 40000;
    std::vector<std::string> seeds;
};

std::string contentOf(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Seeds from files, and from every file in a folder.
std::vector<std::string> loadSeeds(const std::vector<std::string>& names) {
    std::vector<std::string> seeds;
    for (const std::string& name : names) {
        if (std::filesystem::is_directory(name)) {
            for (const auto& entry : std::filesystem::directory_iterator(name)) {
                seeds.push_back(contentOf(entry.path()));
            }
        } else {
            seeds.push_back(contentOf(name));
        }
    }
    return seeds;
}

// The bytes that mean most to the inputs here: line ends, spaces, letters, digits, NUL and dashes.
char interestingByte(std::mt19937& random) {
    static const std::string Bytes = std::string("\r\n \t-:.azAZ09\xC3\xBC\xFF", 17) + '\0';
    return Bytes[std::uniform_int_distribution<std::size_t>(0, Bytes.size() - 1)(random)];
}

// One small change of the kind libFuzzer makes: a byte changed, added or dropped, a stretch copied,
// dropped or cut off, or a piece of another seed spliced in.
std::string mutate(std::string input, const std::vector<std::string>& seeds, std::mt19937& random) {
    auto below = [&](std::size_t n) {
        return n == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
    };
    const int changes = 1 + static_cast<int>(below(4));
    for (int i = 0; i < changes; ++i) {
        const std::size_t at = below(input.size() + 1);
        switch (below(7)) {
        case 0:
            if (!input.empty()) {
                input[below(input.size())] = static_cast<char>(below(256));
            }
            break;
        case 1:
            input.insert(input.begin() + static_cast<std::ptrdiff_t>(at), interestingByte(random));
            break;
        case 2:
            if (!input.empty()) {
                input.erase(below(input.size()), 1 + below(8));
            }
            break;
        case 3:
            if (!input.empty()) {
                const std::size_t from = below(input.size());
                input.insert(at, input.substr(from, 1 + below(80)));
            }
            break;
        case 4:
            input.resize(at);
            break;
        case 5: {
            const std::string& other = seeds[below(seeds.size())];
            const std::size_t from = below(other.size() + 1);
            input.insert(at, other.substr(from, below(200)));
            break;
        }
        default:
            if (!input.empty()) {
                input[below(input.size())] = interestingByte(random);
            }
            break;
        }
    }
    return input;
}

bool parse(int argc, char** argv, Settings& settings) {
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const bool hasValue = i + 1 < argc;
        if (argument == "--runs" && hasValue) {
            settings.runs = std::atol(argv[++i]);
        } else if (argument == "--seed" && hasValue) {
            settings.seed = static_cast<std::uint32_t>(std::atol(argv[++i]));
        } else if (argument == "--max-len" && hasValue) {
            settings.maxLength = static_cast<std::size_t>(std::atol(argv[++i]));
        } else if (argument.starts_with("--")) {
            return false;
        } else {
            settings.seeds.push_back(argument);
        }
    }
    return true;
}

void run(const std::string& input) {
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
}

} // namespace

int main(int argc, char** argv) {
    Settings settings;
    if (!parse(argc, argv, settings)) {
        std::cerr << "usage: " << argv[0] << " [--runs N] [--seed N] [--max-len N] SEED-FILE-OR-FOLDER...\n";
        return 2;
    }
    std::vector<std::string> seeds = loadSeeds(settings.seeds);
    if (seeds.empty()) {
        seeds.emplace_back();
    }
    for (const std::string& seed : seeds) {
        run(seed);
    }
    std::mt19937 random(settings.seed);
    for (long i = 0; i < settings.runs; ++i) {
        const std::string& parent = seeds[i % static_cast<long>(seeds.size())];
        std::string input = mutate(parent, seeds, random);
        input.resize(std::min(input.size(), settings.maxLength));
        run(input);
    }
    std::cout << "Done " << settings.runs + static_cast<long>(seeds.size()) << " runs\n";
    return 0;
}
