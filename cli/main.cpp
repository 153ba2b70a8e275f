// vulo-table: makes a table or checks a key file without the window.
#include "cli/ending_signals.h"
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
#include "keyfile/write_all.h"

#include <iostream>
#include <optional>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace vulo;
using namespace vulo::cli;
using namespace vulo::keyfile;

constexpr int ExitOk = 0;
constexpr int ExitFailed = 1;
constexpr int ExitBadInput = 2;

constexpr const char* Usage =
    "Aufruf: vulo-table [--start GRUPPE] [--clock HH:MM:SS.mmm [--tick MS]] [--output DATEI [--force]]\n"
    "       vulo-table --verify DATEI\n"
    "       vulo-table --index DATEI [--output INDEX [--force]]\n"
    "       vulo-table --help | --version\n"
    "\n"
    "Erzeugt eine VULO-Tabelle (5000 Gruppen, 10 Seiten zu 50 Zeilen und 10 Spalten).\n"
    "\n"
    "  --start GRUPPE        Startgruppe aus fünf Buchstaben a bis z, Position 5 zuerst (Vorgabe aaaaa)\n"
    "  --clock HH:MM:SS.mmm  simulierte UTC-Uhrzeit für den ersten Schritt statt der Systemuhr\n"
    "  --tick MS             Millisekunden, um die die simulierte Uhr je Schritt weitergeht (Vorgabe 0)\n"
    "  --output DATEI        Schlüsseldatei schreiben (Tabelle und CR LF) statt auf die Standardausgabe;\n"
    "                        die Datei ist immer nur für ihren Eigentümer les- und schreibbar (0600),\n"
    "                        auch eine ersetzte; - als DATEI gibt es nicht (ohne --output geht die Ausgabe\n"
    "                        auf die Standardausgabe)\n"
    "  --force               eine vorhandene gewöhnliche DATEI ersetzen; Ordner, Gerätedateien, FIFOs,\n"
    "                        Sockets und symbolische Verknüpfungen werden nie ersetzt oder durchschrieben\n"
    "  --verify DATEI        prüfen, ob DATEI eine wohlgeformte Schlüsseldatei ist; nennt den Prüfcode\n"
    "                        und mehrfach stehende Gruppen mit Seite, Zeile und Spalte\n"
    "  --index DATEI         Verzeichnis zum Entschlüsseln: alle Gruppen von DATEI alphabetisch mit\n"
    "                        Seite, Zeile und Spalte, mehrfach stehende mit *, für A4 in 10 Punkt\n"
    "\n"
    "--verify und --index lesen nur eine gewöhnliche Datei (- liest die Standardeingabe) und höchstens\n"
    "ein Byte mehr als die längste Schlüsseldatei. Ein Wert, der mit -- beginnt, wird als Option\n"
    "abgelehnt; Dateinamen mit - am Anfang als ./-name angeben.\n"
    "\n"
    "Ohne --clock liest jeder Schritt die Systemuhr in einer eigenen Millisekunde; eine Tabelle\n"
    "braucht so etwas über fünf Sekunden. Der Prüfcode sind zwei Gruppen aus dem SHA-256 der 5000\n"
    "Gruppen in Lesefolge; gleiche Tabellen haben den gleichen Prüfcode.\n";

void complain(const std::string& message) {
    std::cerr << "vulo-table: " << oneLine(message) << '\n';
}

// Everything for standard output goes through here, so that a failed write is never a success.
int output(std::string_view text) {
    if (const int error = writeAll(STDOUT_FILENO, text); error != 0) {
        complain("Standardausgabe: Schreiben fehlgeschlagen: " + errorCause(error, FileAccess::Write));
        return ExitFailed;
    }
    return ExitOk;
}

struct KeyFile {
    KeyFileReading reading;
    std::string checkCode;
};

// A key file read and checked the same way for every use; on failure the complaint is made and
// `status` says how to end.
std::optional<KeyFile> readKeyFile(const std::string& path, int& status) {
    const BoundedInput input = readBoundedInput(path, LongestKeyFile);
    const std::string name = path == "-" ? std::string("Standardeingabe") : quote(path);
    if (!input.ok()) {
        complain(
            input.notRegularMode != 0
                ? name + " ist " + fileKindText(input.notRegularMode) +
                      ", keine gewöhnliche Datei; gelesen werden nur Dateien und mit - die Standardeingabe"
                : name + ": Datei lässt sich nicht lesen: " + errorCause(input.error, FileAccess::Read));
        status = ExitBadInput;
        return std::nullopt;
    }
    KeyFileReading reading = readKeyFileText(input.bytes);
    if (!reading.wellFormed()) {
        const std::string tooLong = input.tooLong ? "länger als eine Schlüsseldatei (höchstens " +
                                                        std::to_string(LongestKeyFile) + " Bytes), "
                                                  : std::string();
        complain(name + ": " + tooLong + layoutFaultText(reading));
        status = ExitFailed;
        return std::nullopt;
    }
    std::string code = checkCode(reading.groups);
    return KeyFile{std::move(reading), std::move(code)};
}

int verify(const std::string& path) {
    int status = ExitOk;
    const std::optional<KeyFile> keyFile = readKeyFile(path, status);
    if (!keyFile) {
        return status;
    }
    const KeyFileReading& reading = keyFile->reading;
    std::string report = std::to_string(reading.groups.size()) + " Gruppen, " +
                         std::to_string(reading.distinctGroups) + " verschiedene\n";
    report += "Prüfcode: " + keyFile->checkCode + '\n';
    for (const RepeatedGroup& repeat : reading.repeats) {
        report += describeRepeat(repeat) + '\n';
    }
    return output(report);
}

int writeFailure(const std::string& path, const WriteResult& result) {
    const std::string name = quote(path);
    switch (result.outcome) {
    case WriteOutcome::AlreadyExists:
        complain(name + ": Datei besteht bereits (--force ersetzt sie)");
        return ExitBadInput;
    case WriteOutcome::NotAFile:
        complain(name + " " + notAFileText(result.existingMode) +
                 (S_ISDIR(result.existingMode) ? "; --output braucht einen Dateinamen" : ""));
        return ExitBadInput;
    case WriteOutcome::NoFileName:
        complain(name + " nennt einen Ordner, keinen Dateinamen; --output braucht einen Dateinamen");
        return ExitBadInput;
    case WriteOutcome::Written:
    case WriteOutcome::Failed:
        break;
    }
    complain(name + ": Schreiben fehlgeschlagen: " + errorCause(result.error, FileAccess::Write));
    return ExitFailed;
}

// To standard output, or to --output as safely as a key file.
int writeOut(const Options& options, std::string_view text) {
    if (!options.outputPath) {
        return output(text);
    }
    const WriteResult result = writeKeyFile(*options.outputPath, text, options.force);
    return result.outcome == WriteOutcome::Written ? ExitOk : writeFailure(*options.outputPath, result);
}

int generate(const Options& options) {
    // A paced table takes seconds; a target that cannot be written is reported before, not after.
    if (options.outputPath) {
        if (const auto refused = checkOutputTarget(*options.outputPath, options.force)) {
            return writeFailure(*options.outputPath, *refused);
        }
    }
    const GeneratedTable generated = makeTable(options, ::isatty(STDERR_FILENO) ? &std::cerr : nullptr);
    const std::string text = RenderTableText(generated.table);
    const int written = writeOut(options, options.outputPath ? keyFileText(text) : text);
    const std::vector<RepeatedGroup> repeats =
        repeatsAmongSorted(sortedByGroup(placedGroups(generated.table)));
    if (const auto warning = repeatWarning(repeats); warning && written == ExitOk) {
        complain(*warning);
    }
    return written;
}

int writeIndex(const Options& options) {
    int status = ExitOk;
    const std::optional<KeyFile> keyFile = readKeyFile(options.indexPath, status);
    if (!keyFile) {
        return status;
    }
    return writeOut(options, renderDecodeIndex(keyFile->reading.groups, keyFile->checkCode));
}

} // namespace

int main(int argc, char** argv) {
    vulo::cli::removeTemporaryFileOnEndingSignals();
    const ParseResult parsed = parseOptions({argv + 1, argv + argc});
    if (!parsed.options) {
        complain(parsed.error);
        return ExitBadInput;
    }
    const Options& options = *parsed.options;
    switch (options.mode) {
    case Mode::Help:
        return output(Usage);
    case Mode::Version:
        return output("vulo-table " VULO_VERSION "\n");
    case Mode::Verify:
        return verify(options.verifyPath);
    case Mode::Index:
        return writeIndex(options);
    case Mode::Generate:
        break;
    }
    return generate(options);
}
