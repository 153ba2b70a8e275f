// Parsing vulo-table's options; every fault becomes one line of text, nothing is printed here.
#include "cli/options.h"

#include "generator/clock_source.h"
#include "keyfile/messages.h"
#include "keyfile/table_places.h"
#include "platform/help_terms.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <initializer_list>
#include <map>
#include <span>
#include <string_view>
#include <vector>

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

using keyfile::quote;

// Which commands an option belongs to.
enum Modes : unsigned {
    InGenerate = 1,
    InVerify = 2,
    InIndex = 4,
    InPlace = 8,
    InEncode = 16,
    InDecode = 32
};

enum class OptionId {
    Start,
    Source,
    Clock,
    Tick,
    Output,
    Force,
    Verify,
    Spell,
    Index,
    Place,
    Encode,
    Decode
};

// An option's values as given after its name: none, one, or as many as it takes.
using Values = std::span<const std::string>;

// An option refused beside `other`: given with `otherValue`, or with any value where that is empty; `why`
// follows the refusal of a given value.
struct Exclusion {
    OptionId other;
    std::string_view otherValue;
    std::string_view why;
};

// One line of the help: what follows the option's name in the first column, and the text, whose further
// lines ("\n") go on under the text's column. Where the text speaks of the system's own things, it is the
// system's passage `systemText` instead (platform::HelpTerms).
struct HelpRow {
    std::string_view shown;
    std::string_view text;
    std::string_view platform::HelpTerms::*systemText = nullptr;
};

// Every option of vulo-table, in the order --help lists them: the one place that knows its name, how many
// values it takes, which commands allow it, which other option it needs or is refused beside, what it
// does to the options, and its help.
struct OptionSpec {
    OptionId id;
    std::string_view name;
    int valueCount;
    unsigned modes;
    std::optional<OptionId> needs;
    std::optional<Exclusion> excludes;
    std::string (*apply)(Options& options, Values values); // empty, or why a value is refused
    std::array<HelpRow, 2> help;                           // a second row for a second form
    bool takesMore = false; // after its values, every argument up to the next option is a value too
};

std::string applyStart(Options& options, Values values) {
    const std::string& value = values.front();
    const auto group = GroupFromText(value);
    if (!group) {
        return "--start: keine Gruppe aus fünf Buchstaben a bis z: " + quote(value);
    }
    options.start = *group;
    return {};
}

std::string applySource(Options& options, Values values) {
    const std::string& value = values.front();
    if (value != "clock" && value != "system") {
        return "--source: keine Quelle der Zufallszüge: " + quote(value) + " (clock oder system)";
    }
    options.source = value == "system" ? DrawSource::System : DrawSource::Clock;
    return {};
}

// A simulated clock asks for the clock as the source; beside the system's source, named as such, it would
// silently change nothing, which the table's exclusion refuses.
std::string applyClock(Options& options, Values values) {
    const std::string& value = values.front();
    options.clockStart = parseTimeOfDay(value);
    options.source = DrawSource::Clock;
    return options.clockStart ? std::string() : "--clock: keine Uhrzeit HH:MM:SS.mmm: " + quote(value);
}

std::string applyTick(Options& options, Values values) {
    const std::string& value = values.front();
    const auto tick = parseMilliseconds(value);
    if (!tick) {
        return "--tick: keine Millisekundenzahl von 0 bis 86399999: " + quote(value);
    }
    options.tickMilliseconds = *tick;
    options.source = DrawSource::Clock;
    return {};
}

std::string applyOutput(Options& options, Values values) {
    const std::string& value = values.front();
    if (value.empty()) {
        return "--output: leerer Dateiname";
    }
    if (value == "-") {
        return "--output -: für die Standardausgabe --output weglassen";
    }
    options.outputPath = value;
    return {};
}

std::string applyForce(Options& options, Values) {
    options.force = true;
    return {};
}

std::string applyVerify(Options& options, Values values) {
    options.verifyPath = values.front();
    options.mode = Mode::Verify;
    return {};
}

std::string applySpell(Options& options, Values) {
    options.spell = true;
    return {};
}

std::string applyIndex(Options& options, Values values) {
    options.indexPath = values.front();
    options.mode = Mode::Index;
    return {};
}

// The place is checked here, before any file is read: a place the table cannot have is a wrong argument.
std::string applyPlace(Options& options, Values values) {
    const keyfile::RequestedPlace requested = keyfile::requestedPlace(values[0]);
    if (!requested.place) {
        return "--place: " + requested.refusal;
    }
    options.place = *requested.place;
    options.placePath = values[1];
    options.mode = Mode::Place;
    return {};
}

// Standard input carries the message, so it cannot carry the table as well.
std::string applyEncode(Options& options, Values values) {
    options.encodePath = values.front();
    options.places.assign(values.begin() + 1, values.end());
    options.mode = Mode::Encode;
    if (options.encodePath == "-" && options.places.empty()) {
        return "--encode -: ohne Stellen als Argumente liest --encode sie von der Standardeingabe; die "
               "Schlüsseldatei braucht dann einen Namen";
    }
    return {};
}

std::string applyDecode(Options& options, Values values) {
    options.decodePath = values.front();
    options.mode = Mode::Decode;
    if (options.decodePath == "-") {
        return "--decode -: --decode liest die Gruppen von der Standardeingabe; die Schlüsseldatei braucht "
               "einen Namen";
    }
    return {};
}

constexpr Exclusion SystemSourceHasNoClock{OptionId::Source, "system", "die Uhr gilt nur für --source clock"};

constexpr std::array<OptionSpec, 12> OptionTable{{
    {OptionId::Start,
     "--start",
     1,
     InGenerate,
     {},
     {},
     applyStart,
     {{{"GRUPPE", "Startgruppe aus fünf Buchstaben a bis z, Position 5 zuerst (Vorgabe aaaaa)"}}}},
    {OptionId::Source,
     "--source",
     1,
     InGenerate,
     {},
     {},
     applySource,
     {{{"system", "", &platform::HelpTerms::systemSourceText},
       {"clock", "die Zufallszüge jedes Schritts aus der Uhr, jeder Schritt in einer\n"
                 "eigenen Millisekunde (gut fünf Sekunden); unsicher: nur zum Nachbau\n"
                 "einer Tabelle oder für Tabellen genau nach der ursprünglichen Art"}}}},
    {OptionId::Clock,
     "--clock",
     1,
     InGenerate,
     {},
     SystemSourceHasNoClock,
     applyClock,
     {{{"HH:MM:SS.mmm", "simulierte UTC-Uhrzeit für den ersten Schritt statt der Systemuhr;\n"
                        "die Züge kommen dann aus der Uhr, auch ohne --source clock"}}}},
    {OptionId::Tick,
     "--tick",
     1,
     InGenerate,
     OptionId::Clock,
     SystemSourceHasNoClock,
     applyTick,
     {{{"MS", "Millisekunden, um die die simulierte Uhr je Schritt weitergeht (Vorgabe 0)"}}}},
    {OptionId::Output,
     "--output",
     1,
     InGenerate | InIndex,
     {},
     {},
     applyOutput,
     {{{"DATEI", "", &platform::HelpTerms::outputText}}}},
    {OptionId::Force,
     "--force",
     0,
     InGenerate | InIndex,
     OptionId::Output,
     {},
     applyForce,
     {{{"", "", &platform::HelpTerms::forceText}}}},
    {OptionId::Verify,
     "--verify",
     1,
     InVerify,
     {},
     {},
     applyVerify,
     {{{"DATEI", "prüfen, ob DATEI eine wohlgeformte Schlüsseldatei ist; nennt den Prüfcode\n"
                 "und mehrfach stehende Gruppen mit Seite, Zeile und Spalte"}}}},
    {OptionId::Spell,
     "--spell",
     0,
     InVerify,
     OptionId::Verify,
     {},
     applySpell,
     {{{"", "mit --verify: den Prüfcode dazu in einer eigenen Zeile buchstabieren, mit der\n"
            "deutschen Buchstabiertafel (Anton, Berta, Cäsar ...), wie Partner ihn am\n"
            "Telefon vergleichen"}}}},
    {OptionId::Index,
     "--index",
     1,
     InIndex,
     {},
     Exclusion{OptionId::Verify, "", ""},
     applyIndex,
     {{{"DATEI", "", &platform::HelpTerms::indexText}}}},
    {OptionId::Place,
     "--place",
     2,
     InPlace,
     {},
     Exclusion{OptionId::Verify, "", ""},
     applyPlace,
     {{{"S,Z,SP DATEI", "die Gruppe an Seite S, Zeile Z, Spalte SP der Schlüsseldatei DATEI\n"
                        "ausgeben, etwa „Seite 3, Zeile 12, Spalte 4: hghfv“; Seite 1 bis 10,\n"
                        "Zeile 1 bis 50, Spalte 1 bis 10"}}}},
    {OptionId::Encode,
     "--encode",
     1,
     InEncode,
     {},
     {},
     applyEncode,
     {{{"DATEI [STELLE ...]", "eine Nachricht verschlüsseln: zu jeder STELLE (3,12,4 oder 3/12/4 oder\n"
                              "3 12 4) die Gruppe der Schlüsseldatei DATEI, eine Zeile je Stelle,\n"
                              "„1. Seite 3, Zeile 12, Spalte 4: rldzb“; ohne STELLE die Stellen von der\n"
                              "Standardeingabe, getrennt durch Leerzeichen, Semikolon oder Zeilenumbruch;\n"
                              "eine Gruppe, die auch an anderen Stellen steht, mit * und diesen Stellen,\n"
                              "eine Stelle, die es nicht gibt, als „unbekannt“"}}},
     true},
    {OptionId::Decode,
     "--decode",
     1,
     InDecode,
     {},
     {},
     applyDecode,
     {{{"DATEI", "eine Nachricht entschlüsseln: die Gruppen von der Standardeingabe (groß\n"
                 "oder klein, Leerzeichen und Zeilenumbrüche beliebig), zu jeder eine Zeile\n"
                 "mit ihren Stellen in der Schlüsseldatei DATEI, „1. rldzb: Seite 3, Zeile 12,\n"
                 "Spalte 4“; mehrfach stehende mit * und allen Stellen, andere als „unbekannt“"}}}},
}};

const OptionSpec* findOption(const std::string& name) {
    const auto found = std::find_if(OptionTable.begin(), OptionTable.end(),
                                    [&](const OptionSpec& entry) { return entry.name == name; });
    return found != OptionTable.end() ? &*found : nullptr;
}

const OptionSpec& optionWith(OptionId id) {
    return *std::find_if(OptionTable.begin(), OptionTable.end(),
                         [id](const OptionSpec& entry) { return entry.id == id; });
}

// The option that makes `mode` a command of its own, if one does.
std::optional<OptionId> commandOf(Mode mode) {
    switch (mode) {
    case Mode::Verify:
        return OptionId::Verify;
    case Mode::Index:
        return OptionId::Index;
    case Mode::Place:
        return OptionId::Place;
    case Mode::Encode:
        return OptionId::Encode;
    case Mode::Decode:
        return OptionId::Decode;
    case Mode::Generate:
    case Mode::Help:
    case Mode::Version:
        break;
    }
    return std::nullopt;
}

// "--output und --force": the options that may stand beside `command` in its mode.
std::string companions(const OptionSpec& command) {
    std::vector<std::string_view> names;
    for (const OptionSpec& entry : OptionTable) {
        if (&entry != &command && (entry.modes & command.modes) != 0) {
            names.push_back(entry.name);
        }
    }
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        text += (i == 0 ? "" : i + 1 == names.size() ? " und " : ", ") + std::string(names[i]);
    }
    return text;
}

// The first option given that `command`'s mode does not allow, with the refusal that names it.
std::optional<std::string> outsideMode(const OptionSpec& command, const std::vector<std::string>& given) {
    for (const std::string& name : given) {
        if ((findOption(name)->modes & command.modes) != 0) {
            continue;
        }
        const std::string others = companions(command);
        return others.empty() ? std::string(command.name) +
                                    " lässt sich mit keiner anderen Option verbinden, hier mit " + name
                              : std::string(command.name) + " lässt sich nur mit " + others +
                                    " verbinden, nicht mit " + name;
    }
    return std::nullopt;
}

// The first rule between the given options that they break, from the table's columns: two options that
// exclude each other, an option outside its command's mode, an option beside a value that makes it
// pointless, an option without the one it needs. `values` are the given options' values by name.
std::optional<std::string> brokenRule(const Options& options, const std::vector<std::string>& given,
                                      const std::map<std::string, std::string>& values) {
    const auto has = [&](OptionId id) {
        return std::find(given.begin(), given.end(), optionWith(id).name) != given.end();
    };
    const auto valueOf = [&](OptionId id) {
        const auto found = values.find(std::string(optionWith(id).name));
        return found != values.end() ? found->second : std::string();
    };
    for (const OptionSpec& entry : OptionTable) {
        if (entry.excludes && entry.excludes->otherValue.empty() && has(entry.id) &&
            has(entry.excludes->other)) {
            return std::string(entry.name) + " und " + std::string(optionWith(entry.excludes->other).name) +
                   " lassen sich nicht verbinden";
        }
    }
    if (const std::optional<OptionId> command = commandOf(options.mode)) {
        if (auto refused = outsideMode(optionWith(*command), given)) {
            return refused;
        }
    }
    for (const OptionSpec& entry : OptionTable) {
        if (entry.excludes && !entry.excludes->otherValue.empty() && has(entry.id) &&
            valueOf(entry.excludes->other) == entry.excludes->otherValue) {
            return std::string(optionWith(entry.excludes->other).name) + " " +
                   std::string(entry.excludes->otherValue) + " lässt sich nicht mit " +
                   std::string(entry.name) + " verbinden; " + std::string(entry.excludes->why);
        }
    }
    for (const OptionSpec& entry : OptionTable) {
        if (entry.needs && has(entry.id) && !has(*entry.needs)) {
            return std::string(entry.name) + " nur zusammen mit " +
                   std::string(optionWith(*entry.needs).name);
        }
    }
    return std::nullopt;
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

std::vector<std::string_view> optionNames() {
    std::vector<std::string_view> names;
    for (const OptionSpec& entry : OptionTable) {
        names.push_back(entry.name);
    }
    return names;
}

std::string optionHelp() {
    constexpr std::size_t TextColumn = 24;
    std::string help;
    for (const OptionSpec& entry : OptionTable) {
        for (const HelpRow& row : entry.help) {
            std::string_view text =
                row.systemText != nullptr ? platform::helpTerms().*row.systemText : row.text;
            if (text.empty()) {
                continue;
            }
            std::string first =
                "  " + std::string(entry.name) + (row.shown.empty() ? "" : " ") + std::string(row.shown);
            // A name with values too long for the first column stands on a line of its own.
            if (first.size() + 2 > TextColumn) {
                help += first + '\n';
                first.clear();
            }
            first.resize(TextColumn, ' ');
            for (bool firstLine = true; !text.empty() || firstLine; firstLine = false) {
                const std::size_t end = std::min(text.find('\n'), text.size());
                help += (firstLine ? first : std::string(TextColumn, ' ')) +
                        std::string(text.substr(0, end)) + '\n';
                text.remove_prefix(std::min(end + 1, text.size()));
            }
        }
    }
    return help;
}

ParseResult parseOptions(const std::vector<std::string>& arguments) {
    Options options;

    // --help and --version answer alone; anything beside them is a mistake worth pointing out. The system's
    // own way of asking for help (/? on Windows) is --help.
    const std::string_view helpSwitch = platform::helpTerms().helpSwitch;
    for (const std::string& argument : arguments) {
        const bool help =
            argument == "--help" || argument == "-h" || (!helpSwitch.empty() && argument == helpSwitch);
        if (!help && argument != "--version") {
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
        const OptionSpec* entry = findOption(option);
        if (entry == nullptr) {
            if (option.size() > 1 && option.front() == '-') {
                return {std::nullopt, "unbekannte Option: " + quote(option)};
            }
            return {std::nullopt,
                    "unerwartetes Argument: " + quote(option) +
                        " (ein Dateiname gehört hinter --output, --verify, --index oder --place S,Z,SP)"};
        }
        const bool repeated = std::find(given.begin(), given.end(), option) != given.end();
        if (repeated && entry->valueCount == 0) {
            return {std::nullopt, option + " steht zweimal"};
        }
        const std::string needed =
            entry->valueCount == 1 ? "einen Wert" : "zwei Werte: " + std::string(entry->help.front().shown);
        std::vector<std::string> optionValues;
        for (int k = 0; k < entry->valueCount; ++k) {
            if (i + 1 == arguments.size()) {
                return {std::nullopt, option + " braucht " + needed};
            }
            const std::string& value = arguments[++i];
            // "--output --force" means a forgotten name far more often than a file called "--force".
            if (value.starts_with("--")) {
                return {std::nullopt,
                        option + " braucht " + needed + ", nicht die Option " + quote(value) +
                            " (ein Dateiname mit - am Anfang lässt sich als ./-name schreiben)"};
            }
            optionValues.push_back(value);
        }
        while (entry->takesMore && i + 1 < arguments.size() && !arguments[i + 1].starts_with("--")) {
            optionValues.push_back(arguments[++i]);
        }
        if (entry->valueCount > 0) {
            std::string value;
            for (const std::string& part : optionValues) {
                value += (value.empty() ? "" : " ") + part;
            }
            if (repeated) {
                return {std::nullopt,
                        option + " steht zweimal, mit " + quote(values[option]) + " und " + quote(value)};
            }
            values[option] = value;
        }
        given.push_back(option);
        if (std::string refused = entry->apply(options, optionValues); !refused.empty()) {
            return {std::nullopt, refused};
        }
    }

    if (std::optional<std::string> refused = brokenRule(options, given, values)) {
        return {std::nullopt, *refused};
    }
    return {options, {}};
}

} // namespace vulo::cli
