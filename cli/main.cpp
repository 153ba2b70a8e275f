// vulo-table: makes a table or checks a key file without the window.
#include "bounded_read.h"
#include "clock_source.h"
#include "code_table.h"
#include "key_file_output.h"
#include "messages.h"
#include "options.h"
#include "standard_output.h"
#include "step_random.h"
#include "table_text.h"

#include <iostream>

namespace {

using namespace vulo;
using namespace vulo::cli;

constexpr int ExitOk = 0;
constexpr int ExitFailed = 1;
constexpr int ExitBadInput = 2;

constexpr const char* Usage =
    "Aufruf: vulo-table [--start GRUPPE] [--clock HH:MM:SS.mmm [--tick MS]] [--output DATEI [--force]]\n"
    "       vulo-table --verify DATEI\n"
    "       vulo-table --help | --version\n"
    "\n"
    "Erzeugt eine VULO-Tabelle (5000 Gruppen, 10 Seiten zu 50 Zeilen und 10 Spalten).\n"
    "\n"
    "  --start GRUPPE        Startgruppe aus fünf Buchstaben a bis z, Position 5 zuerst (Vorgabe aaaaa)\n"
    "  --clock HH:MM:SS.mmm  simulierte UTC-Uhrzeit für den ersten Schritt statt der Systemuhr\n"
    "  --tick MS             Millisekunden, um die die simulierte Uhr je Schritt weitergeht (Vorgabe 0)\n"
    "  --output DATEI        Schlüsseldatei schreiben (Tabelle und CR LF) statt auf die Standardausgabe;\n"
    "                        die Datei ist immer nur für ihren Eigentümer les- und schreibbar (0600),\n"
    "                        auch eine ersetzte; - als DATEI gibt es nicht (ohne --output geht die Tabelle\n"
    "                        auf die Standardausgabe)\n"
    "  --force               eine vorhandene gewöhnliche DATEI ersetzen; Ordner, Gerätedateien, FIFOs,\n"
    "                        Sockets und symbolische Verknüpfungen werden nie ersetzt oder durchschrieben\n"
    "  --verify DATEI        prüfen, ob DATEI eine wohlgeformte Schlüsseldatei ist (- liest die\n"
    "                        Standardeingabe); gelesen wird nur eine gewöhnliche Datei, höchstens ein Byte\n"
    "                        mehr als die längste Schlüsseldatei\n"
    "\n"
    "Ein Wert, der mit -- beginnt, wird als Option abgelehnt; Dateinamen mit - am Anfang als ./-name "
    "angeben.\n";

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

int verify(const std::string& path) {
    const BoundedInput input = readBoundedInput(path, LongestKeyFile);
    const std::string name = path == "-" ? std::string("Standardeingabe") : shownArgument(path);
    if (input.notRegularMode != 0) {
        complain(name + " ist " + fileKindText(input.notRegularMode) +
                 ", keine gewöhnliche Datei; --verify liest nur Dateien und mit - die Standardeingabe");
        return ExitBadInput;
    }
    if (input.error != 0) {
        complain(name + ": Datei lässt sich nicht lesen: " + systemErrorText(input.error, FileAccess::Read));
        return ExitBadInput;
    }
    const TableTextCheck check = VerifyTableText(input.bytes);
    if (!check.wellFormed()) {
        const std::string tooLong = input.tooLong ? "länger als eine Schlüsseldatei (höchstens " +
                                                        std::to_string(LongestKeyFile) + " Bytes), "
                                                  : std::string();
        complain(name + ": " + tooLong + "Zeile " + std::to_string(check.line) + ": " +
                 faultText(check.fault));
        return ExitFailed;
    }
    return output(std::to_string(check.groups) + " Gruppen, " + std::to_string(check.distinctGroups) +
                  " verschiedene\n");
}

int generate(const Options& options) {
    SteppingClock simulated(options.clockStart.value_or(0), options.tickMilliseconds);
    TStepRandom random(options.clockStart ? static_cast<ClockSource&>(simulated) : systemClock());
    const GeneratedTable generated = GenerateTable(options.start, random);
    std::string text = RenderTableText(generated.table);

    if (!options.outputPath) {
        return output(text);
    }
    // A saved key file carries one more line end after the table, as the window writes it.
    text.append(LineEnd);
    const WriteResult result = writeKeyFile(*options.outputPath, text, options.force);
    const std::string name = shownArgument(*options.outputPath);
    switch (result.outcome) {
    case WriteOutcome::Written:
        return ExitOk;
    case WriteOutcome::AlreadyExists:
        complain(name + ": Datei besteht bereits (--force ersetzt sie)");
        return ExitBadInput;
    case WriteOutcome::NotAFile:
        complain(name + " " + notAFileText(result.existingMode));
        return ExitBadInput;
    case WriteOutcome::Failed:
        break;
    }
    complain(name + ": Schreiben fehlgeschlagen: " + systemErrorText(result.error, FileAccess::Write));
    return ExitFailed;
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
    case Mode::Generate:
        break;
    }
    return generate(options);
}
