// The command line of vulo-table, parsed into what to do.
#pragma once

#include "generator/code_group.h"
#include "keyfile/placed_groups.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vulo::cli {

enum class Mode { Generate, Verify, Index, Place, Encode, Decode, Help, Version };

// Where the steps' draws come from: the system's random source, or the clock-seeded step random source.
enum class DrawSource { System, Clock };

struct Options {
    Mode mode = Mode::Generate;
    TCodeGroup start{{0, 0, 0, 0, 0}}; // aaaaa, what accepting empty selectors gives
    DrawSource source = DrawSource::System;
    std::optional<std::uint32_t> clockStart;
    std::uint32_t tickMilliseconds = 0;
    std::optional<std::string> outputPath;
    bool force = false;
    std::string verifyPath;
    bool spell = false; // --verify spells the check code too
    std::string indexPath;
    keyfile::GroupPlace place; // checked: a place the table has
    std::string placePath;
    std::string encodePath;
    std::vector<std::string> places; // --encode's places as given; none: they come from standard input
    std::string decodePath;
};

struct ParseResult {
    std::optional<Options> options;
    std::string error; // one line for standard error when options is empty
};

ParseResult parseOptions(const std::vector<std::string>& arguments);

// The help's lines for every option, as --help shows them: name, value, text from the one option table.
std::string optionHelp();

// Every option's name, from the same table, for what must list them all.
std::vector<std::string_view> optionNames();

// "HH:MM:SS.mmm" as a UTC time of day.
std::optional<std::uint32_t> parseTimeOfDay(const std::string& text);

} // namespace vulo::cli
