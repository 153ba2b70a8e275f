// vulo-table's commands: making a table, checking a key file, writing its decode index.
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
#include "keyfile/messages.h"
#include "keyfile/placed_groups.h"

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>

namespace vulo::cli {
namespace {

using namespace vulo::keyfile;

constexpr std::string_view UsageHead =
    "Aufruf: vulo-table [--start GRUPPE] [--source system|clock] [--clock HH:MM:SS.mmm [--tick MS]]\n"
    "                  [--output DATEI [--force]]\n"
    "       vulo-table --verify DATEI\n"
    "       vulo-table --index DATEI [--output INDEX [--force]]\n"
    "       vulo-table --help | --version\n"
    "\n"
    "Erzeugt eine VULO-Tabelle (5000 Gruppen, 10 Seiten zu 50 Zeilen und 10 Spalten).\n"
    "\n";

constexpr std::string_view UsageTail =
    "\n"
    "Jede Option steht höchstens einmal, --help und --version stehen allein. --verify und --index lesen\n"
    "nur eine gewöhnliche Datei (- liest die Standardeingabe) und höchstens ein Byte mehr als die\n"
    "längste Schlüsseldatei. Ein Wert, der mit -- beginnt, wird als Option abgelehnt; Dateinamen mit -\n"
    "am Anfang als ./-name angeben.\n"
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
    "fehlgeschlagenes Schreiben, eine geschlossene oder volle Standardausgabe, eine versagende\n"
    "Zufallsquelle des Systems. Auch wenn der Leser einer Pipe vorzeitig aufhört (vulo-table ... | head),\n"
    "endet vulo-table so, mit einer Meldung statt still.\n"
    "Jeder Fehler ist eine Zeile auf der Standardfehlerausgabe.\n";

// The synopsis, every option from the option table, then what holds for all of them.
std::string usage() {
    return std::string(UsageHead) + optionHelp() + std::string(UsageTail);
}

void complain(Console& console, const std::string& message) {
    console.error() << "vulo-table: " << oneLine(message) << '\n' << std::flush;
}

// Why writing to standard output failed. A descriptor opened for reading only (1</dev/null) fails like a
// closed one, but it is there, and saying it is not would send the user looking for the wrong mistake.
std::string outputFailure(const Console& console, int error) {
    if (error == EBADF && console.standardOutput() >= 0) {
        const int flags = ::fcntl(console.standardOutput(), F_GETFL);
        if (flags >= 0 && (flags & O_ACCMODE) == O_RDONLY) {
            return "sie ist nur zum Lesen geöffnet";
        }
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

// The bytes of a key file to be read, or the complaint why they cannot be.
std::optional<BoundedInput> readInput(Console& console, const std::string& path) {
    BoundedInput input = readBoundedInput(path, LongestKeyFile, console.standardInput());
    if (input.ok()) {
        return input;
    }
    complain(console,
             input.notRegularMode != 0
                 ? inputName(path) + " ist " + fileKindText(input.notRegularMode) +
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
int targetNotWritten(Console& console, const std::string& path, const WriteResult& result,
                     bool checkedBefore) {
    const std::string name = quote(path);
    switch (result.outcome) {
    case WriteOutcome::AlreadyExists:
        complain(console, name + ": Datei besteht bereits (--force ersetzt sie)");
        return ExitRefused;
    case WriteOutcome::NotAFile:
        complain(console, name + " " + notAFileText(result.existingMode) +
                              (S_ISDIR(result.existingMode) ? "; --output braucht einen Dateinamen" : ""));
        return ExitRefused;
    case WriteOutcome::Changed:
        complain(console, name + " " + changedTargetText(result.existingMode));
        return ExitRefused;
    case WriteOutcome::Unreplaceable:
        complain(console, name + " " + unreplaceableText(result.blocker));
        return ExitRefused;
    case WriteOutcome::NoFileName:
        complain(console, name + " " + noFileNameText() + "; --output braucht einen Dateinamen");
        return ExitRefused;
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

// ExitOk when --output, if given, names a target that can be written now. `checked` is the file found
// there, the only one the write may replace.
int checkTarget(Console& console, const Options& options, std::optional<FileIdentity>& checked) {
    if (!options.outputPath) {
        return ExitOk;
    }
    const std::optional<WriteResult> refused = checkOutputTarget(*options.outputPath, options.force);
    if (refused) {
        return targetNotWritten(console, *options.outputPath, *refused, true);
    }
    // Nothing there: no file at all may be replaced, which no real file's identity matches.
    checked = regularFileAt(*options.outputPath).value_or(FileIdentity{});
    return ExitOk;
}

// To standard output, or to --output as safely as a key file, replacing only the file `checked` found.
int writeOut(Console& console, const Options& options, std::string_view text,
             std::optional<FileIdentity> checked) {
    if (!options.outputPath) {
        return output(console, text);
    }
    const WriteResult result =
        writeKeyFile(*options.outputPath, text, options.force, TemporaryFile::UnnamedIfPossible, checked);
    return result.outcome == WriteOutcome::Written
               ? ExitOk
               : targetNotWritten(console, *options.outputPath, result, false);
}

int verify(Console& console, const Options& options) {
    const std::optional<BoundedInput> input = readInput(console, options.verifyPath);
    if (!input) {
        return ExitRefused;
    }
    const std::optional<KeyFileReading> reading = readLayout(console, options.verifyPath, *input);
    if (!reading) {
        return ExitFailed;
    }
    std::string report = std::to_string(reading->groups.size()) + " Gruppen, " +
                         std::to_string(reading->distinctGroups) + " verschiedene\n";
    report += "Prüfcode: " + checkCode(reading->groups) + '\n';
    for (const RepeatedGroup& repeat : reading->repeats) {
        report += describeRepeat(repeat) + '\n';
    }
    return output(console, report);
}

// True when `file` is the very file `input` was read from.
bool isTheInputFile(const struct stat& file, const BoundedInput& input) {
    return input.inode != 0 && file.st_dev == input.device && file.st_ino == input.inode;
}

// True when `path` names the very file `input` was read from, by whatever name or link.
bool isTheInput(const std::string& path, const BoundedInput& input) {
    struct stat target {};
    return ::stat(path.c_str(), &target) == 0 && isTheInputFile(target, input);
}

// True when the console's standard output is the very file `input` was read from.
bool outputIsTheInput(const Console& console, const BoundedInput& input) {
    struct stat output {};
    return console.standardOutput() >= 0 && ::fstat(console.standardOutput(), &output) == 0 &&
           isTheInputFile(output, input);
}

int writeIndex(Console& console, const Options& options) {
    const std::optional<BoundedInput> input = readInput(console, options.indexPath);
    if (!input) {
        return ExitRefused;
    }
    // Standard output opened onto the key file (vulo-table --index K 1<>K) would overwrite it the same way.
    if (!options.outputPath && outputIsTheInput(console, *input)) {
        complain(console, "Standardausgabe ist dieselbe Datei wie " + quote(options.indexPath) +
                              ", aus der der Index gelesen wird; der Index braucht eine eigene Datei");
        return ExitRefused;
    }
    // Replacing the key file with its own index would lose the table the index is for.
    if (options.outputPath && isTheInput(*options.outputPath, *input)) {
        const std::string what = options.indexPath == "-" ? "dieselbe Datei wie die Standardeingabe"
                                 : options.indexPath == *options.outputPath
                                     ? "die Schlüsseldatei"
                                     : "dieselbe Datei wie " + quote(options.indexPath);
        complain(console, quote(*options.outputPath) + " ist " + what +
                              ", aus der der Index gelesen wird; der Index braucht eine eigene Datei");
        return ExitRefused;
    }
    std::optional<FileIdentity> checked;
    if (const int refused = checkTarget(console, options, checked); refused != ExitOk) {
        return refused;
    }
    const std::optional<KeyFileReading> reading = readLayout(console, options.indexPath, *input);
    if (!reading) {
        return ExitFailed;
    }
    return writeOut(console, options, renderDecodeIndex(reading->groups, checkCode(reading->groups)),
                    checked);
}

int generate(Console& console, const Options& options, const RandomFill& random) {
    // A paced table takes seconds; a target that cannot be written is reported before, not after.
    std::optional<FileIdentity> checked;
    if (const int refused = checkTarget(console, options, checked); refused != ExitOk) {
        return refused;
    }
    const MadeTable made = makeTable(options, console.errorIsTerminal() ? &console.error() : nullptr, random);
    if (made.randomSourceError != 0) {
        complain(console, "Zufallsquelle des Systems (getrandom): Lesen fehlgeschlagen: " +
                              errorCause(made.randomSourceError, FileAccess::Read) +
                              "; keine Tabelle gemacht");
        return ExitFailed;
    }
    const GeneratedTable& generated = made.generated;
    const std::string text = RenderTableText(generated.table);
    const int written = writeOut(console, options, options.outputPath ? keyFileText(text) : text, checked);
    const std::vector<RepeatedGroup> repeats =
        repeatsAmongSorted(sortedByGroup(placedGroups(generated.table)));
    if (const auto warning = repeatWarning(repeats); warning && written == ExitOk) {
        complain(console, *warning);
    }
    return written;
}

} // namespace

int runVuloTable(const std::vector<std::string>& arguments, Console& console, const RandomFill& random) {
    const ParseResult parsed = parseOptions(arguments);
    if (!parsed.options) {
        complain(console, parsed.error);
        return ExitRefused;
    }
    const Options& options = *parsed.options;
    switch (options.mode) {
    case Mode::Help:
        return output(console, usage());
    case Mode::Version:
        return output(console, "vulo-table " VULO_VERSION "\n");
    case Mode::Verify:
        return verify(console, options);
    case Mode::Index:
        return writeIndex(console, options);
    case Mode::Generate:
        break;
    }
    return generate(console, options, random);
}

} // namespace vulo::cli
