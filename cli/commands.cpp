// vulo-table's commands: making a table, checking a key file, writing its decode index, looking up a place,
// and a whole message from places to groups and back.
#include "cli/commands.h"

#include "cli/options.h"
#include "cli/repeat_report.h"
#include "cli/table_making.h"
#include "generator/code_table.h"
#include "generator/table_text.h"
#include "keyfile/bounded_read.h"
#include "keyfile/check_code.h"
#include "keyfile/decode_index.h"
#include "keyfile/key_file_layout.h"
#include "keyfile/key_file_writer.h"
#include "keyfile/message_lookup.h"
#include "keyfile/message_wording.h"
#include "keyfile/messages.h"
#include "keyfile/placed_groups.h"
#include "keyfile/spelling_alphabet.h"
#include "keyfile/table_places.h"
#include "platform/help_terms.h"

#include <cerrno>
#include <optional>

namespace vulo::cli {
namespace {

using namespace vulo::keyfile;
using platform::FileKind;
using platform::System;

constexpr std::string_view UsageHead =
    "Aufruf: vulo-table [--start GRUPPE] [--source system|clock] [--clock HH:MM:SS.mmm [--tick MS]]\n"
    "                  [--output DATEI [--force]]\n"
    "       vulo-table --verify DATEI [--spell]\n"
    "       vulo-table --index DATEI [--output INDEX [--force]]\n"
    "       vulo-table --place S,Z,SP DATEI\n"
    "       vulo-table --encode DATEI [STELLE ...]\n"
    "       vulo-table --decode DATEI\n"
    "       vulo-table ";

// After the system's ways of asking for the help.
constexpr std::string_view UsageHeadEnd =
    " | --version\n"
    "\n"
    "Erzeugt eine VULO-Tabelle (5000 Gruppen, 10 Seiten zu 50 Zeilen und 10 Spalten).\n"
    "\n";

constexpr std::string_view UsageTail =
    "\n"
    "Jede Option steht höchstens einmal, --help und --version stehen allein. --verify, --index,\n"
    "--place, --encode und --decode lesen nur eine gewöhnliche Datei (- liest die Standardeingabe) und\n"
    "höchstens ein Byte mehr als die längste Schlüsseldatei. Ein Wert, der mit -- beginnt, wird als\n"
    "Option abgelehnt; Dateinamen mit - am Anfang als ./-name angeben.\n"
    "\n"
    "Ohne --source und --clock kommen die Zufallszüge aus der Zufallsquelle des Systems, und die\n"
    "Tabelle ist sofort fertig. Mit --source clock liest jeder Schritt die Systemuhr in einer eigenen\n"
    "Millisekunde; eine Tabelle braucht so etwas über fünf Sekunden.\n"
    "\n"
    "Sicherheit: Eine Tabelle aus der Uhr hängt nur an den Uhrzeiten ihrer Schritte. Wer den Tag und\n"
    "zwei nacheinander erzeugte Gruppen mit ihren Stellen kennt (in einer Spalte untereinander), kann\n"
    "einen Teil der Tabelle wiederherstellen. Aus der Zufallsquelle des Systems (der Vorgabe) gewinnt er\n"
    "nichts über die bekannten Gruppen hinaus. Die Uhr ist nur für den Nachbau einer Tabelle mit --clock\n"
    "oder für Tabellen genau nach der ursprünglichen Art gedacht.\n"
    "\n"
    "Der Prüfcode sind zwei Gruppen aus dem SHA-256 der 5000 Gruppen in Lesefolge; gleiche Tabellen\n"
    "haben den gleichen Prüfcode.\n"
    "\n"
    "Exit-Status: 0 bei Erfolg. 2, wenn der Aufruf abgelehnt wird, bevor etwas getan ist, und dann ist\n"
    "nichts geschrieben: eine falsche, doppelte oder überzählige Angabe, eine fehlende oder unlesbare\n"
    "Eingabe, ein Ziel, das nicht geschrieben werden darf oder kann (eine vorhandene Datei ohne --force,\n"
    "ein Name, der keine gewöhnliche Datei ist, ein fehlender oder schreibgeschützter Ordner, ein zu\n"
    "langer Name, fehlende Berechtigung, eine Datei, die sich nicht ersetzen lässt, der Index auf seine\n"
    "eigene Schlüsseldatei). Was am Ziel steht, wird auch nach der Arbeit mit 2 abgelehnt, wenn es\n"
    "inzwischen an die Stelle der geprüften Datei oder an den freien Namen trat; auch dann ist nichts\n"
    "geschrieben. 1, wenn die Arbeit selbst scheitert: eine fehlerhafte Schlüsseldatei, ein\n"
    "fehlgeschlagenes Schreiben, eine geschlossene oder volle Standardausgabe, eine versagende\n";

// After the system's reader that stops early.
constexpr std::string_view UsageEnd =
    "Jeder Fehler ist eine Zeile auf der Standardfehlerausgabe.\n"
    "\n"
    "--encode und --decode geben eine Zeile je Angabe auf die Standardausgabe, in der Reihenfolge der\n"
    "Nachricht und mit ihrer Nummer. Jede Warnung steht danach als eine Zeile auf der\n"
    "Standardfehlerausgabe: eine Gruppe, die der Empfänger nicht eindeutig entschlüsseln kann, einmal,\n"
    "jede Stelle, die es nicht gibt, jede Gruppe, die nicht in der Tabelle steht oder keine ist. Dann\n"
    "ist der Exit-Status 1, sonst 0. Gelesen werden höchstens 1 MiB (1048576 Bytes) Nachricht; mehr und\n"
    "ein NUL-Byte darin werden mit 2 abgelehnt, ebenso eine Schlüsseldatei, die sich nicht lesen lässt.\n";

// The synopsis, every option from the option table, then what holds for all of them; where the systems
// differ, in the system's own terms.
std::string usage() {
    const platform::HelpTerms& terms = platform::helpTerms();
    return std::string(UsageHead) + std::string(terms.helpForms) + std::string(UsageHeadEnd) + optionHelp() +
           std::string(UsageTail) + std::string(terms.stoppedReader) + std::string(UsageEnd);
}

// The whole line, made before it is written: a line that must follow a write is made before the write, so
// that memory running out can no longer stop it once something is written.
std::string complaint(const std::string& message) {
    return "vulo-table: " + oneLine(message) + '\n';
}

void complain(Console& console, const std::string& message) {
    console.error() << complaint(message) << std::flush;
}

// Why writing to standard output failed. A descriptor opened for reading only (1</dev/null) fails like a
// closed one, but it is there, and saying it is not would send the user looking for the wrong mistake.
std::string outputFailure(const Console& console, int error) {
    if (error == EBADF && console.standardOutput() != platform::NoFile &&
        platform::openForReadingOnly(console.standardOutput())) {
        return "sie ist nur zum Lesen geöffnet";
    }
    return errorCause(error, FileAccess::Write);
}

// Everything for standard output goes through here, so that a failed write is never a success.
int output(Console& console, std::string_view text) {
    if (const int error = console.output(text); error != 0) {
        complain(console, "Standardausgabe: Schreiben fehlgeschlagen: " + outputFailure(console, error));
        return ExitFailed;
    }
    return ExitOk;
}

std::string inputName(const std::string& path) {
    return path == "-" ? std::string("Standardeingabe") : quote(path);
}

// The bytes of a key file to be read (or of a message, with its own `limit`), or the complaint why they
// cannot be.
std::optional<BoundedInput> readInput(Console& console, const std::string& path, platform::FileSystem& files,
                                      std::size_t limit = LongestKeyFile) {
    BoundedInput input = readBoundedInput(path, limit, console.standardInput(), files);
    if (input.ok()) {
        return input;
    }
    complain(console,
             input.notRegular
                 ? inputName(path) + " ist " + fileKindText(*input.notRegular) +
                       ", keine gewöhnliche Datei; gelesen werden nur Dateien und mit - die Standardeingabe"
                 : inputName(path) +
                       ": Datei lässt sich nicht lesen: " + errorCause(input.error, FileAccess::Read));
    return std::nullopt;
}

// The key file read by `readInput`, its layout checked; the complaint when it is not a key file.
std::optional<KeyFileReading> readLayout(Console& console, const std::string& path,
                                         const BoundedInput& input) {
    KeyFileReading reading = readKeyFileText(input.bytes);
    if (reading.wellFormed()) {
        return reading;
    }
    complain(console, inputName(path) + ": " + notAKeyFileText(reading, input.tooLong));
    return std::nullopt;
}

// Why `path` is not written. A name refused for what stands there is refused whenever that is found;
// a system error found by the check before the work is a refusal too, one met by the write is a failure.
// `source` names what the text was read from, where it was read.
int targetNotWritten(Console& console, const std::string& path, const WriteResult& result, bool checkedBefore,
                     const std::string& source = {}) {
    const std::string name = quote(path);
    switch (result.outcome) {
    case WriteOutcome::AlreadyExists:
        complain(console, name + ": Datei besteht bereits (--force ersetzt sie)");
        return ExitRefused;
    case WriteOutcome::NotAFile:
        complain(console,
                 name + " " + notAFileText(result.existingKind) +
                     (result.existingKind == FileKind::Folder ? "; --output braucht einen Dateinamen" : ""));
        return ExitRefused;
    case WriteOutcome::Changed:
        complain(console, name + " " + changedTargetText(result.existingKind));
        return ExitRefused;
    case WriteOutcome::IsTheSource:
        complain(console,
                 name + " " +
                     indexOntoKeyFileMeanwhileText(source.empty() ? std::string("die Datei") : source));
        return ExitRefused;
    case WriteOutcome::Unreplaceable:
        complain(console, name + " " + unreplaceableText(result.blocker));
        return ExitRefused;
    case WriteOutcome::NoFileName:
        complain(console, name + " " + noFileNameText() + "; --output braucht einen Dateinamen");
        return ExitRefused;
    case WriteOutcome::HelperFailed:
    case WriteOutcome::Stopped:
        complain(console, name + " " + notReplacedText(result));
        return ExitFailed;
    case WriteOutcome::FolderMoved:
        complain(console, name + " " + folderMovedText());
        return ExitRefused;
    case WriteOutcome::FolderBusy:
        complain(console, name + " " + folderBusyText());
        return ExitFailed;
    case WriteOutcome::Written:
    case WriteOutcome::Failed:
        break;
    }
    if (checkedBefore) {
        complain(console,
                 name + " lässt sich nicht schreiben: " + errorCause(result.error, FileAccess::Write));
        return ExitRefused;
    }
    complain(console, name + ": Schreiben fehlgeschlagen: " + errorCause(result.error, FileAccess::Write));
    return ExitFailed;
}

// One run of vulo-table: its options, its console and the system it asks.
class Run {
public:
    Run(Console& console, const Options& options, System system)
        : m_console(console)
        , m_options(options)
        , m_system(system) {}

    int verify();
    int writeIndex();
    int lookUpPlace();
    int encodeMessage();
    int decodeMessage();
    int generate(const RandomFill& random);

private:
    std::optional<BoundedInput> readMessageKey(const std::string& keyPath, const std::string& readFor);
    std::optional<std::string> readMessageInput();
    int answerMessage(const std::vector<std::string>& lines, const std::vector<std::string>& warnings);

    int refuseOutputOntoInput(const std::string& path, const BoundedInput& input, const std::string& readFor);
    int checkTarget(ReplaceGuard& seen);
    int writeOut(std::string_view text, const ReplaceGuard& guard, const std::string& source = {});
    bool isTheInput(const std::string& path, const BoundedInput& input);

    Console& m_console;
    const Options& m_options;
    System m_system;
};

// Standard output opened onto the file read (vulo-table --verify K 1<>K) would overwrite it with what is
// written about it. ExitOk when it is not.
int Run::refuseOutputOntoInput(const std::string& path, const BoundedInput& input,
                               const std::string& readFor) {
    const platform::FileHandle standardOutput = m_console.standardOutput();
    if (standardOutput == platform::NoFile || !input.file) {
        return ExitOk;
    }
    const platform::FileFacts output = m_system.files.lookAtOpen(standardOutput);
    if (output.error != 0 || output.identity != *input.file) {
        return ExitOk;
    }
    const std::string read = path == "-" ? std::string("die Standardeingabe") : quote(path);
    complain(m_console, "Standardausgabe ist dieselbe Datei wie " + read + ", " + readFor);
    return ExitRefused;
}

// ExitOk when --output, if given, names a target that can be written now. `seen` is what this one look
// found: the folder, the only one the write may write in, and the file there, the only one it may replace.
// The target is never looked at a second time for them: between two looks its folder may have been
// exchanged for a link to another folder, whose file the write would then take for the one checked.
int Run::checkTarget(ReplaceGuard& seen) {
    if (!m_options.outputPath) {
        return ExitOk;
    }
    const TargetLook look = checkOutputTarget(*m_options.outputPath, m_options.force, m_system);
    if (look.refused) {
        return targetNotWritten(m_console, *m_options.outputPath, *look.refused, true);
    }
    seen = look.seen;
    // Nothing there: no file at all may be replaced, which no real file's identity matches.
    seen.checked = seen.checked.value_or(FileIdentity{});
    return ExitOk;
}

// To standard output, or to --output as safely as a key file, replacing only what `guard` allows.
int Run::writeOut(std::string_view text, const ReplaceGuard& guard, const std::string& source) {
    if (!m_options.outputPath) {
        return output(m_console, text);
    }
    const WriteResult result =
        writeKeyFile(*m_options.outputPath, text, {.replace = m_options.force, .guard = guard}, m_system);
    int status = result.outcome == WriteOutcome::Written
                     ? ExitOk
                     : targetNotWritten(m_console, *m_options.outputPath, result, false, source);
    if (result.folderMovedMeanwhile) {
        complain(m_console, quote(*m_options.outputPath) + " " + movedWithFolderText());
        status = ExitFailed;
    }
    if (!result.copyLeft.empty()) {
        complain(m_console, copyLeftText(result.copyLeft));
    }
    return status;
}

int Run::verify() {
    const std::optional<BoundedInput> input = readInput(m_console, m_options.verifyPath, m_system.files);
    if (!input) {
        return ExitRefused;
    }
    if (const int refused = refuseOutputOntoInput(m_options.verifyPath, *input,
                                                  "die geprüft wird; der Bericht braucht eine eigene Datei");
        refused != ExitOk) {
        return refused;
    }
    const std::optional<KeyFileReading> reading = readLayout(m_console, m_options.verifyPath, *input);
    if (!reading) {
        return ExitFailed;
    }
    std::string report = std::to_string(reading->groups.size()) + " Gruppen, " +
                         std::to_string(reading->distinctGroups) + " verschiedene\n";
    const std::string code = checkCode(reading->groups);
    report += "Prüfcode: " + code + '\n';
    // Spelled right below the code, before the list of repeats that may be long.
    if (m_options.spell) {
        report += spelledCheckCodeLine(code) + '\n';
    }
    for (const RepeatedGroup& repeat : reading->repeats) {
        report += describeRepeat(repeat) + '\n';
    }
    return output(m_console, report);
}

// True when `path` names the very file `input` was read from, by whatever name or link.
bool Run::isTheInput(const std::string& path, const BoundedInput& input) {
    const platform::FileFacts target = m_system.files.lookThrough(path);
    return input.file && target.error == 0 && target.identity == *input.file;
}

int Run::writeIndex() {
    const std::string& keyPath = m_options.indexPath;
    const std::optional<BoundedInput> input = readInput(m_console, keyPath, m_system.files);
    if (!input) {
        return ExitRefused;
    }
    const std::string readFor = "aus der der Index gelesen wird; der Index braucht eine eigene Datei";
    if (!m_options.outputPath) {
        if (const int refused = refuseOutputOntoInput(keyPath, *input, readFor); refused != ExitOk) {
            return refused;
        }
    }
    // Replacing the key file with its own index would lose the table the index is for.
    const std::string source =
        keyPath == "-" ? "dieselbe Datei wie die Standardeingabe" : "dieselbe Datei wie " + quote(keyPath);
    const auto refuseOntoKey = [&] {
        const std::string what =
            keyPath != "-" && keyPath == *m_options.outputPath ? "die Schlüsseldatei" : source;
        complain(m_console, quote(*m_options.outputPath) + " " + indexOntoKeyFileText(what));
        return ExitRefused;
    };
    if (m_options.outputPath && isTheInput(*m_options.outputPath, *input)) {
        return refuseOntoKey();
    }
    ReplaceGuard seen;
    if (const int refused = checkTarget(seen); refused != ExitOk) {
        return refused;
    }
    // The name may have come to lead to the key file since it was looked at above.
    if (seen.checked && input->file && *seen.checked == *input->file) {
        return refuseOntoKey();
    }
    const std::optional<KeyFileReading> reading = readLayout(m_console, keyPath, *input);
    if (!reading) {
        return ExitFailed;
    }
    // And it may still do so in the step that replaces: that step itself leaves the key file alone.
    seen.source = input->file;
    return writeOut(decodeIndexOf(reading->groups), seen, source);
}

int Run::lookUpPlace() {
    const std::string& keyPath = m_options.placePath;
    const std::optional<BoundedInput> input = readInput(m_console, keyPath, m_system.files);
    if (!input) {
        return ExitRefused;
    }
    if (const int refused = refuseOutputOntoInput(
            keyPath, *input, "aus der die Gruppe gelesen wird; die Antwort braucht eine eigene Datei");
        refused != ExitOk) {
        return refused;
    }
    const std::optional<KeyFileReading> reading = readLayout(m_console, keyPath, *input);
    if (!reading) {
        return ExitFailed;
    }
    // The options let through only places the table has, and a well-formed reading has them all.
    return output(m_console, placeAnswerShown(groupAt(*reading, m_options.place).value()) + '\n');
}

// The key file a message is looked up in, read but not yet checked; nothing, with the complaint, when it
// is refused.
std::optional<BoundedInput> Run::readMessageKey(const std::string& keyPath, const std::string& readFor) {
    std::optional<BoundedInput> input = readInput(m_console, keyPath, m_system.files);
    if (!input || refuseOutputOntoInput(keyPath, *input, readFor) != ExitOk) {
        return std::nullopt;
    }
    return input;
}

// The message on standard input; nothing, with the complaint, when it cannot be read.
std::optional<std::string> Run::readMessageInput() {
    std::optional<BoundedInput> typed = readInput(m_console, "-", m_system.files, LongestMessageText);
    if (!typed) {
        return std::nullopt;
    }
    return std::move(typed->bytes);
}

// The lines of a message's answer, then each warning in a line of its own; 1 when there is one.
int Run::answerMessage(const std::vector<std::string>& lines, const std::vector<std::string>& warnings) {
    std::string answer;
    for (const std::string& line : lines) {
        answer += oneLine(line) + '\n';
    }
    std::string warned;
    for (const std::string& warning : warnings) {
        warned += complaint(warning);
    }
    if (const int written = output(m_console, answer); written != ExitOk) {
        return written;
    }
    m_console.error() << warned << std::flush;
    return warnings.empty() ? ExitOk : ExitFailed;
}

// Everything that refuses the call comes before the key file's layout is checked: the key file and the
// places read, and the places' text fit to be read.
int Run::encodeMessage() {
    const bool fromInput = m_options.places.empty();
    std::string message;
    for (const std::string& place : m_options.places) {
        message += (message.empty() ? "" : " ") + place;
    }
    const std::string source = fromInput ? "Standardeingabe" : "die Stellen";
    if (!fromInput && message.size() > LongestMessageText) {
        complain(m_console, source + ": " + messageTextFaultText(MessageTextFault::TooLong, 0));
        return ExitRefused;
    }
    const std::optional<BoundedInput> key = readMessageKey(
        m_options.encodePath, "aus der die Gruppen gelesen werden; die Antwort braucht eine eigene Datei");
    if (!key) {
        return ExitRefused;
    }
    if (fromInput) {
        std::optional<std::string> typed = readMessageInput();
        if (!typed) {
            return ExitRefused;
        }
        message = std::move(*typed);
    }
    const TypedPlaces typed = readMessagePlaces(message);
    if (typed.fault != MessageTextFault::None) {
        complain(m_console, source + ": " + messageTextFaultText(typed.fault, typed.at));
        return ExitRefused;
    }
    const std::optional<KeyFileReading> reading = readLayout(m_console, m_options.encodePath, *key);
    if (!reading) {
        return ExitFailed;
    }
    const std::vector<EncodedPlace> encoded = MessageTable(*reading).encode(typed.places);
    std::vector<std::string> lines;
    lines.reserve(encoded.size());
    for (const EncodedPlace& item : encoded) {
        lines.push_back(encodedLine(item));
    }
    return answerMessage(lines, encodeWarnings(encoded));
}

int Run::decodeMessage() {
    const std::optional<BoundedInput> key = readMessageKey(
        m_options.decodePath, "aus der die Stellen gelesen werden; die Antwort braucht eine eigene Datei");
    if (!key) {
        return ExitRefused;
    }
    const std::optional<std::string> message = readMessageInput();
    if (!message) {
        return ExitRefused;
    }
    const TypedGroups typed = readMessageGroups(*message);
    if (typed.fault != MessageTextFault::None) {
        complain(m_console, "Standardeingabe: " + messageTextFaultText(typed.fault, typed.at));
        return ExitRefused;
    }
    const std::optional<KeyFileReading> reading = readLayout(m_console, m_options.decodePath, *key);
    if (!reading) {
        return ExitFailed;
    }
    const std::vector<DecodedGroup> decoded = MessageTable(*reading).decode(typed.groups);
    std::vector<std::string> lines;
    lines.reserve(decoded.size());
    for (const DecodedGroup& item : decoded) {
        lines.push_back(decodedLine(item));
    }
    return answerMessage(lines, decodeWarnings(decoded));
}

int Run::generate(const RandomFill& random) {
    // A paced table takes seconds; a target that cannot be written is reported before, not after.
    ReplaceGuard seen;
    if (const int refused = checkTarget(seen); refused != ExitOk) {
        return refused;
    }
    const MadeTable made =
        makeTable(m_options, m_console.errorIsTerminal() ? &m_console.error() : nullptr, random);
    if (made.randomSourceError != 0) {
        complain(m_console, std::string("Zufallsquelle des Systems (") + platform::randomSourceName() +
                                "): Lesen fehlgeschlagen: " + randomSourceCause(made.randomSourceError) +
                                "; keine Tabelle gemacht");
        return ExitFailed;
    }
    const GeneratedTable& generated = made.generated;
    const std::string text = RenderTableText(generated.table);
    const std::optional<std::string> warning =
        repeatWarning(repeatsAmongSorted(sortedByGroup(placedGroups(generated.table))));
    const std::string warningLine = warning ? complaint(*warning) : std::string();
    const int written = writeOut(m_options.outputPath ? keyFileText(text) : text, seen);
    if (written == ExitOk) {
        m_console.error() << warningLine << std::flush;
    }
    return written;
}

} // namespace

int runVuloTable(const std::vector<std::string>& arguments, Console& console, System system,
                 const RandomFill& random) {
    const ParseResult parsed = parseOptions(arguments);
    if (!parsed.options) {
        complain(console, parsed.error);
        return ExitRefused;
    }
    const Options& options = *parsed.options;
    Run run(console, options, system);
    switch (options.mode) {
    case Mode::Help:
        return output(console, usage());
    case Mode::Version:
        return output(console, "vulo-table " VULO_VERSION "\n");
    case Mode::Verify:
        return run.verify();
    case Mode::Index:
        return run.writeIndex();
    case Mode::Place:
        return run.lookUpPlace();
    case Mode::Encode:
        return run.encodeMessage();
    case Mode::Decode:
        return run.decodeMessage();
    case Mode::Generate:
        break;
    }
    return run.generate(random);
}

} // namespace vulo::cli
