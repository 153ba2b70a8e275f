// Parsing vulo-table's options; every fault becomes one line of text, nothing is printed here.
#include "cli/options.h"

#include "generator/clock_source.h"
#include "keyfile/messages.h"

#include <charconv>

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
    Options options;
    bool tickGiven = false;
    bool verify = false;
    bool index = false;
    bool generateOptionGiven = false;
    bool tableOptionGiven = false; // --start, --clock, --tick: what only making a table uses

    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        auto value = [&]() -> const std::string* {
            return i + 1 < arguments.size() ? &arguments[++i] : nullptr;
        };

        if (option == "--help" || option == "-h") {
            options.mode = Mode::Help;
            return {options, {}};
        }
        if (option == "--version") {
            options.mode = Mode::Version;
            return {options, {}};
        }
        if (option == "--force") {
            options.force = true;
            generateOptionGiven = true;
            continue;
        }
        const bool takesValue = option == "--start" || option == "--clock" || option == "--tick" ||
                                option == "--output" || option == "--verify" || option == "--index";
        if (!takesValue) {
            return {std::nullopt, "unbekannte Option: " + keyfile::quote(option)};
        }
        const std::string* argument = value();
        if (argument == nullptr) {
            return {std::nullopt, option + " braucht einen Wert"};
        }
        // "--output --force" means a forgotten name far more often than a file called "--force".
        if (argument->starts_with("--") || *argument == "-h") {
            return {std::nullopt, option + " braucht einen Wert, nicht die Option " +
                                      keyfile::quote(*argument) +
                                      " (ein Dateiname mit - am Anfang lässt sich als ./-name schreiben)"};
        }
        if (option == "--start") {
            const auto group = GroupFromText(*argument);
            if (!group) {
                return {std::nullopt,
                        "--start: keine Gruppe aus fünf Buchstaben a bis z: " + keyfile::quote(*argument)};
            }
            options.start = *group;
        } else if (option == "--clock") {
            options.clockStart = parseTimeOfDay(*argument);
            if (!options.clockStart) {
                return {std::nullopt, "--clock: keine Uhrzeit HH:MM:SS.mmm: " + keyfile::quote(*argument)};
            }
        } else if (option == "--tick") {
            const auto tick = parseMilliseconds(*argument);
            if (!tick) {
                return {std::nullopt,
                        "--tick: keine Millisekundenzahl von 0 bis 86399999: " + keyfile::quote(*argument)};
            }
            options.tickMilliseconds = *tick;
            tickGiven = true;
        } else if (option == "--output") {
            if (argument->empty()) {
                return {std::nullopt, "--output: leerer Dateiname"};
            }
            if (*argument == "-") {
                return {std::nullopt, "--output -: für die Standardausgabe --output weglassen"};
            }
            options.outputPath = *argument;
        } else if (option == "--index") {
            options.indexPath = *argument;
            index = true;
            continue;
        } else {
            options.verifyPath = *argument;
            verify = true;
            continue;
        }
        generateOptionGiven = true;
        tableOptionGiven = tableOptionGiven || option != "--output";
    }

    if (index) {
        if (verify || tableOptionGiven) {
            return {std::nullopt, "--index lässt sich nur mit --output und --force verbinden"};
        }
        options.mode = Mode::Index;
    }
    if (verify) {
        if (generateOptionGiven) {
            return {std::nullopt, "--verify lässt sich nicht mit anderen Optionen verbinden"};
        }
        options.mode = Mode::Verify;
    }
    if (tickGiven && !options.clockStart) {
        return {std::nullopt, "--tick nur zusammen mit --clock"};
    }
    if (options.force && !options.outputPath) {
        return {std::nullopt, "--force nur zusammen mit --output"};
    }
    return {options, {}};
}

} // namespace vulo::cli
