// vulo-table: makes a table or checks a key file without the window.
#include "check_code.h"
#include "code_table.h"
#include "decode_index.h"
#include "key_file_output.h"
#include "options.h"
#include "output_target_check.h"
#include "repeat_report.h"
#include "table_groups.h"
#include "table_making.h"
#include "table_text.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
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
    "  --output DATEI        Schlüsseldatei schreiben (Tabelle und CR LF) statt auf die Standardausgabe\n"
    "  --force               eine vorhandene DATEI ersetzen\n"
    "  --verify DATEI        prüfen, ob DATEI eine wohlgeformte Schlüsseldatei ist; nennt den Prüfcode\n"
    "                        und mehrfach stehende Gruppen mit Seite, Zeile und Spalte\n"
    "  --index DATEI         Verzeichnis zum Entschlüsseln: alle Gruppen von DATEI alphabetisch mit\n"
    "                        Seite, Zeile und Spalte, mehrfach stehende mit *, für A4 in 10 Punkt\n"
    "\n"
    "Ohne --clock liest jeder Schritt die Systemuhr in einer eigenen Millisekunde; eine Tabelle\n"
    "braucht so etwas über fünf Sekunden. Der Prüfcode sind zwei Gruppen aus dem SHA-256 der 5000\n"
    "Gruppen in Lesefolge; gleiche Tabellen haben den gleichen Prüfcode.\n";

void complain(const std::string& message) {
    std::cerr << "vulo-table: " << message << '\n';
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

// The whole file, or nothing when it cannot be opened or read (a folder, say).
std::optional<std::string> readWholeFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    std::string contents;
    char buffer[65536];
    ssize_t got = 0;
    while ((got = ::read(fd, buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR)) {
        if (got > 0) {
            contents.append(buffer, static_cast<std::size_t>(got));
        }
    }
    const int readError = errno;
    ::close(fd);
    if (got < 0) {
        errno = readError;
        return std::nullopt;
    }
    return contents;
}

struct KeyFile {
    TableTextCheck check;
    std::vector<PlacedGroup> groups;
    std::string checkCode;
};

// A key file read and checked the same way for every use; on failure the complaint is made and
// `status` says how to end.
std::optional<KeyFile> readKeyFile(const std::string& path, int& status) {
    const std::optional<std::string> contents = readWholeFile(path);
    if (!contents) {
        complain(path + ": Datei lässt sich nicht lesen: " + std::strerror(errno));
        status = ExitBadInput;
        return std::nullopt;
    }
    const TableTextCheck check = VerifyTableText(*contents);
    if (!check.wellFormed()) {
        complain(path + ": Zeile " + std::to_string(check.line) + ": " + faultText(check.fault));
        status = ExitFailed;
        return std::nullopt;
    }
    std::vector<PlacedGroup> groups = groupsInReadingOrder(*contents);
    std::optional<std::string> code = checkCode(groups);
    if (!code) {
        complain(path + ": Prüfcode lässt sich nicht berechnen");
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
    std::cout << keyFile->check.groups << " Gruppen, " << keyFile->check.distinctGroups << " verschiedene\n";
    std::cout << "Prüfcode: " << keyFile->checkCode << '\n';
    for (const RepeatedGroup& repeat : findRepeats(keyFile->groups)) {
        std::cout << describeRepeat(repeat) << '\n';
    }
    return ExitOk;
}

int writeFailure(const std::string& path, const WriteResult& result) {
    if (result.outcome == WriteOutcome::AlreadyExists) {
        complain(path + ": Datei besteht bereits (--force ersetzt sie)");
        return ExitBadInput;
    }
    complain(path + ": " + result.reason);
    return ExitFailed;
}

// To standard output, or to --output as safely as a key file.
int writeOut(const Options& options, std::string_view text) {
    if (!options.outputPath) {
        std::fwrite(text.data(), 1, text.size(), stdout);
        if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
            complain("Standardausgabe: Schreiben fehlgeschlagen");
            return ExitFailed;
        }
        return ExitOk;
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
        std::cout << Usage;
        return ExitOk;
    case Mode::Version:
        std::cout << "vulo-table " VULO_VERSION "\n";
        return ExitOk;
    case Mode::Verify:
        return verify(options.verifyPath);
    case Mode::Index:
        return writeIndex(options);
    case Mode::Generate:
        break;
    }
    return generate(options);
}
