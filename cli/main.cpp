// vulo-table: makes a table or checks a key file without the window.
#include "bounded_read.h"
#include "check_code.h"
#include "code_table.h"
#include "decode_index.h"
#include "key_file_output.h"
#include "messages.h"
#include "options.h"
#include "repeat_report.h"
#include "standard_output.h"
#include "table_groups.h"
#include "table_making.h"
#include "table_text.h"

#include <iostream>
#include <optional>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

using namespace vulo;
using namespace vulo::cli;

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
    if (const int error = writeStandardOutput(text); error != 0) {
        complain("Standardausgabe: Schreiben fehlgeschlagen: " + systemErrorText(error, FileAccess::Write));
        return ExitFailed;
    }
    return ExitOk;
}

const char* faultText(TableTextFault fault) {
    switch (fault) {
    case TableTextFault::MissingLineEnd:
        return "Zeile endet nicht mit CR LF";
    case TableTextFault::EmptyLineExpected:
        return "Leerzeile vor der Seitenüberschrift erwartet";
    case TableTextFault::PageHeaderExpected:
        return "Seitenüberschrift \"Seite N\" erwartet";
    case TableTextFault::BadRow:
        return "keine Zeile aus zehn Gruppen zu fünf Buchstaben a bis z mit einzelnen Leerzeichen";
    case TableTextFault::MissingLines:
        return "Datei endet vor der letzten Zeile der Tabelle";
    case TableTextFault::TrailingText:
        return "Text nach dem Ende der Tabelle";
    case TableTextFault::None:
        break;
    }
    return "";
}

// One byte more than the longest key file is enough to tell that a file is too long.
constexpr std::size_t LongestKeyFile = TableTextLength + LineEnd.size();

struct KeyFile {
    TableTextCheck check;
    std::vector<PlacedGroup> groups;
    std::string checkCode;
};

// A key file read and checked the same way for every use; on failure the complaint is made and
// `status` says how to end.
std::optional<KeyFile> readKeyFile(const std::string& path, int& status) {
    const BoundedInput input = readBoundedInput(path, LongestKeyFile);
    const std::string name = path == "-" ? std::string("Standardeingabe") : shownArgument(path);
    if (!input.ok()) {
        complain(
            input.notRegularMode != 0
                ? name + " ist " + fileKindText(input.notRegularMode) +
                      ", keine gewöhnliche Datei; gelesen werden nur Dateien und mit - die Standardeingabe"
                : name + ": Datei lässt sich nicht lesen: " + systemErrorText(input.error, FileAccess::Read));
        status = ExitBadInput;
        return std::nullopt;
    }
    const TableTextCheck check = VerifyTableText(input.bytes);
    if (!check.wellFormed()) {
        const std::string tooLong = input.tooLong ? "länger als eine Schlüsseldatei (höchstens " +
                                                        std::to_string(LongestKeyFile) + " Bytes), "
                                                  : std::string();
        complain(name + ": " + tooLong + "Zeile " + std::to_string(check.line) + ": " +
                 faultText(check.fault));
        status = ExitFailed;
        return std::nullopt;
    }
    std::vector<PlacedGroup> groups = groupsInReadingOrder(input.bytes);
    std::optional<std::string> code = checkCode(groups);
    if (!code) {
        complain(name + ": Prüfcode lässt sich nicht berechnen");
        status = ExitFailed;
        return std::nullopt;
    }
    return KeyFile{check, std::move(groups), std::move(*code)};
}

int verify(const std::string& path) {
    int status = ExitOk;
    const std::optional<KeyFile> keyFile = readKeyFile(path, status);
    if (!keyFile) {
        return status;
    }
    std::string report = std::to_string(keyFile->check.groups) + " Gruppen, " +
                         std::to_string(keyFile->check.distinctGroups) + " verschiedene\n";
    report += "Prüfcode: " + keyFile->checkCode + '\n';
    for (const RepeatedGroup& repeat : findRepeats(keyFile->groups)) {
        report += describeRepeat(repeat) + '\n';
    }
    return output(report);
}

int writeFailure(const std::string& path, const WriteResult& result) {
    const std::string name = shownArgument(path);
    switch (result.outcome) {
    case WriteOutcome::AlreadyExists:
        complain(name + ": Datei besteht bereits (--force ersetzt sie)");
        return ExitBadInput;
    case WriteOutcome::NotAFile:
        complain(name + " " + notAFileText(result.existingMode));
        return ExitBadInput;
    case WriteOutcome::Written:
    case WriteOutcome::Failed:
        break;
    }
    complain(name + ": Schreiben fehlgeschlagen: " + systemErrorText(result.error, FileAccess::Write));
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
    const int written = writeOut(options, options.outputPath ? KeyFileText(text) : text);
    if (const auto warning = repeatWarning(groupsInReadingOrder(text)); warning && written == ExitOk) {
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
    return writeOut(options, renderDecodeIndex(keyFile->groups, keyFile->checkCode));
}

} // namespace

int main(int argc, char** argv) {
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
