// Parsing vulo-table's options; every fault becomes one line of text, nothing is printed here.
#include "cli/options.h"

#include "generator/clock_source.h"
#include "keyfile/messages.h"

#include <algorithm>
#include <charconv>
#include <initializer_list>
#include <map>
#include <string_view>

namespace vulo::cli {
namespace {

std::optional<std::uint32_t> parseDigits(const std::string& text, std::size_t from, std::size_t count) {
    if (from + count > text.size()) {
        return std::nullopt;
    }
    std::uint32_t value = 0;
    for (std::size_t i = from; i < from + count; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return std::nullopt;
        }
        value = value * 10 + static_cast<std::uint32_t>(text[i] - '0');
    }
    return value;
}

std::optional<std::uint32_t> parseMilliseconds(const std::string& text) {
    std::uint32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc{} || stop != end || value >= MillisecondsPerDay) {
        return std::nullopt;
    }
    return value;
}

} // namespace

std::optional<std::uint32_t> parseTimeOfDay(const std::string& text) {
    if (text.size() != 12 || text[2] != ':' || text[5] != ':' || text[8] != '.') {
        return std::nullopt;
    }
    const auto hour = parseDigits(text, 0, 2);
    const auto minute = parseDigits(text, 3, 2);
    const auto second = parseDigits(text, 6, 2);
    const auto millisecond = parseDigits(text, 9, 3);
    if (!hour || !minute || !second || !millisecond || *hour > 23 || *minute > 59 || *second > 59) {
        return std::nullopt;
    }
    return millisecondsSinceMidnight(*hour, *minute, *second, *millisecond);
}

ParseResult parseOptions(const std::vector<std::string>& arguments) {
    using keyfile::quote;
    Options options;

    // --help and --version answer alone; anything beside them is a mistake worth pointing out.
    for (const std::string& argument : arguments) {
        if (argument != "--help" && argument != "-h" && argument != "--version") {
            continue;
        }
        if (arguments.size() > 1) {
            const std::string& other = arguments.front() != argument ? arguments.front() : arguments[1];
            return {std::nullopt,
                    argument + " steht allein, ohne weitere Argumente; dazu kam " + quote(other)};
        }
        options.mode = argument == "--version" ? Mode::Version : Mode::Help;
        return {options, {}};
    }

    std::vector<std::string> given;            // option names in the order given
    std::map<std::string, std::string> values; // each option's value, to name both when it comes twice
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        const bool takesValue = option == "--start" || option == "--source" || option == "--clock" ||
                                option == "--tick" || option == "--output" || option == "--verify" ||
                                option == "--index";
        if (!takesValue && option != "--force") {
            if (option.size() > 1 && option.front() == '-') {
                return {std::nullopt, "unbekannte Option: " + quote(option)};
            }
            return {std::nullopt, "unerwartetes Argument: " + quote(option) +
                                      " (ein Dateiname gehört hinter --output, --verify oder --index)"};
        }
        const bool repeated = std::find(given.begin(), given.end(), option) != given.end();
        if (repeated && !takesValue) {
            return {std::nullopt, option + " steht zweimal"};
        }
        if (!takesValue) {
            options.force = true;
            given.push_back(option);
            continue;
        }
        if (i + 1 == arguments.size()) {
            return {std::nullopt, option + " braucht einen Wert"};
        }
        const std::string& argument = arguments[++i];
        // "--output --force" means a forgotten name far more often than a file called "--force".
        if (argument.starts_with("--")) {
            return {std::nullopt, option + " braucht einen Wert, nicht die Option " + quote(argument) +
                                      " (ein Dateiname mit - am Anfang lässt sich als ./-name schreiben)"};
        }
        if (repeated) {
            return {std::nullopt,
                    option + " steht zweimal, mit " + quote(values[option]) + " und " + quote(argument)};
        }
        given.push_back(option);
        values[option] = argument;
        if (option == "--start") {
            const auto group = GroupFromText(argument);
            if (!group) {
                return {std::nullopt,
                        "--start: keine Gruppe aus fünf Buchstaben a bis z: " + quote(argument)};
            }
            options.start = *group;
        } else if (option == "--source") {
            if (argument != "clock" && argument != "system") {
                return {std::nullopt, "--source: keine Quelle der Zufallszüge: " + quote(argument) +
                                          " (clock oder system)"};
            }
            options.source = argument == "system" ? DrawSource::System : DrawSource::Clock;
        } else if (option == "--clock") {
            options.clockStart = parseTimeOfDay(argument);
            if (!options.clockStart) {
                return {std::nullopt, "--clock: keine Uhrzeit HH:MM:SS.mmm: " + quote(argument)};
            }
        } else if (option == "--tick") {
            const auto tick = parseMilliseconds(argument);
            if (!tick) {
                return {std::nullopt,
                        "--tick: keine Millisekundenzahl von 0 bis 86399999: " + quote(argument)};
            }
            options.tickMilliseconds = *tick;
        } else if (option == "--output") {
            if (argument.empty()) {
                return {std::nullopt, "--output: leerer Dateiname"};
            }
            if (argument == "-") {
                return {std::nullopt, "--output -: für die Standardausgabe --output weglassen"};
            }
            options.outputPath = argument;
        } else if (option == "--index") {
            options.indexPath = argument;
            options.mode = Mode::Index;
        } else {
            options.verifyPath = argument;
            options.mode = Mode::Verify;
        }
    }

    const auto has = [&](const char* option) {
        return std::find(given.begin(), given.end(), option) != given.end();
    };
    // What each mode may be combined with; the first option outside that is named.
    const auto firstOutside =
        [&](std::initializer_list<std::string_view> allowed) -> std::optional<std::string> {
        for (const std::string& option : given) {
            if (std::find(allowed.begin(), allowed.end(), option) == allowed.end()) {
                return option;
            }
        }
        return std::nullopt;
    };
    if (has("--index") && has("--verify")) {
        return {std::nullopt, "--index und --verify lassen sich nicht verbinden"};
    }
    if (options.mode == Mode::Index) {
        if (const auto other = firstOutside({"--index", "--output", "--force"})) {
            return {std::nullopt,
                    "--index lässt sich nur mit --output und --force verbinden, nicht mit " + *other};
        }
    }
    if (options.mode == Mode::Verify) {
        if (const auto other = firstOutside({"--verify"})) {
            return {std::nullopt,
                    "--verify lässt sich mit keiner anderen Option verbinden, hier mit " + *other};
        }
    }
    // The system's source reads no clock, so a simulated one would silently change nothing.
    if (options.source == DrawSource::System) {
        for (const char* clockOption : {"--clock", "--tick"}) {
            if (has(clockOption)) {
                return {std::nullopt, std::string("--source system lässt sich nicht mit ") + clockOption +
                                          " verbinden; die Uhr gilt nur für --source clock"};
            }
        }
    }
    if (has("--tick") && !options.clockStart) {
        return {std::nullopt, "--tick nur zusammen mit --clock"};
    }
    if (options.force && !options.outputPath) {
        return {std::nullopt, "--force nur zusammen mit --output"};
    }
    return {options, {}};
}

} // namespace vulo::cli
