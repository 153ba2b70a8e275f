// The German wording of file errors, file kinds and layout faults, and how outside text is quoted.
#include "keyfile/messages.h"

#include "keyfile/prepared_key_file.h"
#include "keyfile/windows1252.h"
#include "platform/error_numbers.h"
#include "platform/error_text.h"

#include <algorithm>
#include <array>
#include <vector>

namespace vulo::keyfile {
namespace {

// Turns error numbers, file kinds, write results and layout faults into German fragments that a
// caller joins to a quoted name or to other words; the code here keeps no state between calls.
// Fragments are fixed texts, are chosen by a switch over an enum, or come from the table of this
// type, which pairs an error number with one cause for reading and one for writing. errorCause
// asks that table first, and the texts for a failed helper step and for the random source go
// through it. Text from outside passes through quote, which cuts it into shown characters with
// printableSequence and escapes what that rejects.
struct ErrorWording {
    // The key of the row. 0 has a row too, so a failure that left no error number still gets a
    // general sentence instead of "Systemfehler 0".
    int error;
    const char* reading; // the cause when a file is read
    const char* writing; // the cause when a file or its folder is written
};

// The errors a key file, its folder or standard output can meet; both programs word them from here, and
// from nowhere else.
constexpr std::array Wordings{
    ErrorWording{0, "die Datei ließ sich nicht lesen", "die Datei ließ sich nicht schreiben"},
    ErrorWording{ENOENT, "die Datei existiert nicht", "der Ordner existiert nicht"},
    ErrorWording{EACCES, "keine Berechtigung zum Lesen", "keine Berechtigung zum Schreiben"},
    ErrorWording{EPERM, "der Vorgang ist nicht erlaubt", "der Vorgang ist nicht erlaubt"},
    ErrorWording{EROFS, "das Dateisystem ist schreibgeschützt", "das Dateisystem ist schreibgeschützt"},
    ErrorWording{ENOSPC, "der Datenträger ist voll", "der Datenträger ist voll"},
    ErrorWording{EDQUOT, "das Speicherkontingent (Quota) ist erschöpft",
                 "das Speicherkontingent (Quota) ist erschöpft"},
    ErrorWording{EISDIR, "der Name gehört zu einem Ordner", "der Name gehört zu einem Ordner"},
    ErrorWording{ENOTDIR, "ein Teil des Pfades ist kein Ordner", "ein Teil des Pfades ist kein Ordner"},
    ErrorWording{ENAMETOOLONG, "der Name ist zu lang", "der Name ist zu lang"},
    ErrorWording{ELOOP, "zu viele symbolische Verknüpfungen im Pfad",
                 "zu viele symbolische Verknüpfungen im Pfad"},
    ErrorWording{EEXIST, "die Datei besteht bereits", "die Datei besteht bereits"},
    ErrorWording{EIO, "Ein-/Ausgabefehler des Datenträgers", "Ein-/Ausgabefehler des Datenträgers"},
    ErrorWording{EFBIG, "die Datei wird zu groß", "die Datei wird zu groß"},
    ErrorWording{EMFILE, "zu viele offene Dateien", "zu viele offene Dateien"},
    ErrorWording{ENFILE, "zu viele offene Dateien im System", "zu viele offene Dateien im System"},
    ErrorWording{ENOMEM, "nicht genug Arbeitsspeicher", "nicht genug Arbeitsspeicher"},
    ErrorWording{ETXTBSY, "die Datei wird gerade ausgeführt", "die Datei wird gerade ausgeführt"},
    ErrorWording{EBUSY, "die Datei ist belegt", "die Datei ist belegt"},
    ErrorWording{EXDEV, "Ordner auf verschiedenen Dateisystemen", "Ordner auf verschiedenen Dateisystemen"},
    ErrorWording{EMLINK, "zu viele Verknüpfungen", "zu viele Verknüpfungen"},
    ErrorWording{EPIPE, "der Empfänger liest nicht mehr", "der Empfänger liest nicht mehr"},
    ErrorWording{EBADF, "nicht geöffnet", "nicht geöffnet"},
    ErrorWording{EAGAIN, "vorübergehend nicht verfügbar", "vorübergehend nicht verfügbar"},
    ErrorWording{ENXIO, "kein solches Gerät", "kein solches Gerät"},
    ErrorWording{ESTALE, "die Netzwerkdatei ist nicht mehr gültig",
                 "die Netzwerkdatei ist nicht mehr gültig"},
    ErrorWording{EINTR, "der Vorgang wurde unterbrochen", "der Vorgang wurde unterbrochen"},
    ErrorWording{EINVAL, "der Name oder das Dateisystem lässt das nicht zu",
                 "der Name oder das Dateisystem lässt das nicht zu"},
    ErrorWording{EOPNOTSUPP, "das Dateisystem kann das nicht", "das Dateisystem kann das nicht"},
    ErrorWording{ENOSYS, "das System kann das nicht", "das System kann das nicht"},
};

// Linear search by error number; the first matching row wins. The pointer leads into the constexpr
// table, so it stays valid for the whole run and nobody frees it.
const ErrorWording* ownWording(int error) {
    const auto found = std::find_if(Wordings.begin(), Wordings.end(),
                                    [&](const ErrorWording& w) { return w.error == error; });
    // Null tells errorCause to ask the system for a text and makes hasOwnWording false.
    return found != Wordings.end() ? &*found : nullptr;
}

// One byte as \xNN.
std::string escapedByte(unsigned char byte) {
    constexpr char Hex[] = "0123456789ABCDEF";
    // The high four bits pick the first digit and the low four the second: 0x9F gives 9 and 15,
    // shown as \x9F. The parameter must be unsigned, as a negative value would index before the
    // digits.
    return {'\\', 'x', Hex[byte >> 4], Hex[byte & 0xF]};
}

// Length of the UTF-8 sequence of a printable character at the start of `text`; 0 when the bytes there
// are no valid UTF-8 or stand for a control or direction-changing character.
std::size_t printableSequence(std::string_view text) {
    // The cast keeps bytes from 0x80 up positive where char is signed; the range checks below
    // depend on it.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    // Reads the first byte unchecked, so `text` must not be empty; the loop in quote makes sure of
    // that.
    const unsigned char lead = byte(0);
    if (lead >= 0x20 && lead < 0x7F) {
        return 1;
    }
    std::size_t length = 0;
    char32_t codePoint = 0;
    // C0 and C1 could only start overlong forms of ASCII, so two-byte sequences begin at C2. The
    // payload bits of the lead byte start the code point.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07;
    } else {
        // Left over are ASCII controls, DEL, continuation bytes without a lead, C0 and C1, and F5
        // to FF, which would lie beyond Unicode.
        return 0;
    }
    // A sequence cut off by the end of the text must be turned away before the loop, since
    // string_view's operator[] does not check its bounds.
    if (text.size() < length) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) {
            return 0;
        }
        // Each continuation byte adds six bits. "ä" is C3 A4: the lead leaves 3, and 3 shifted by
        // six with 0x24 added gives 0xE4.
        codePoint = (codePoint << 6) | (byte(i) & 0x3F);
    }
    // Indexed by sequence length: the least code point that needs that many bytes. Entries 0 and 1
    // only fill the places, as length is 2 to 4 here. E0 80 AF decodes to 0x2F, below 0x800, and
    // is refused as overlong.
    const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    const bool overlong = codePoint < smallest[length];
    // Surrogates are halves of UTF-16 pairs and not valid in UTF-8; ED A0 80 would decode to
    // 0xD800.
    const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
    // ASCII has been dealt with above, so this catches the control characters 0x80 to 0x9F that
    // arrive as two bytes.
    const bool control = codePoint < 0xA0;
    // Line separators and direction overrides would break the line or disguise the text around them.
    const bool layout =
        codePoint == 0x2028 || codePoint == 0x2029 || (codePoint >= 0x200E && codePoint <= 0x200F) ||
        (codePoint >= 0x202A && codePoint <= 0x202E) || (codePoint >= 0x2066 && codePoint <= 0x2069);
    // Characters that show nothing at all (a byte-order mark, zero-width spaces and joiners, a soft
    // hyphen) would make a name look empty or like another.
    const bool invisible = codePoint == 0xAD || codePoint == 0xFEFF ||
                           (codePoint >= 0x200B && codePoint <= 0x200D) ||
                           (codePoint >= 0x2060 && codePoint <= 0x2064);
    // The last test is needed because lead F4 can still go too far: F4 90 80 80 decodes to
    // 0x110000.
    if (overlong || surrogate || control || layout || invisible || codePoint > 0x10FFFF) {
        // The caller then escapes one byte and tries again at the next. The continuation bytes
        // fail on their own as leads, so U+200E comes out as \xE2\x80\x8E.
        return 0;
    }
    return length;
}

// Whether `text`, which follows a backslash, begins as an escape \xNN does.
bool looksLikeAnEscape(std::string_view text) {
    // Accepts lower-case digits as well, although escapedByte writes upper case: a reader would
    // take \x9f for an escape just the same.
    const auto hex = [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
    };
    return text.size() >= 3 && text[0] == 'x' && hex(text[1]) && hex(text[2]);
}

} // namespace

// Only the table distinguishes `access`; the system's text is the same for reading and writing.
// ENOENT, for example, names the missing file when reading and the missing folder when writing.
std::string errorCause(int error, FileAccess access) {
    if (const ErrorWording* wording = ownWording(error)) {
        return access == FileAccess::Read ? wording->reading : wording->writing;
    }
    std::string translated = platform::germanErrorText(error);
    // An empty translation means there is no German text, and the bare number is then all that can
    // be told.
    return translated.empty() ? "Systemfehler " + std::to_string(error) : translated;
}

bool hasOwnWording(int error) {
    return ownWording(error) != nullptr;
}

std::string noFileNameText() {
    return "endet mit / und nennt damit einen Ordner, keinen Dateinamen";
}

std::string fileKindText(platform::FileKind kind) {
    switch (kind) {
    case platform::FileKind::Folder:
        return "ein Ordner";
    case platform::FileKind::SymbolicLink:
        return "eine symbolische Verknüpfung";
    case platform::FileKind::Fifo:
        return "ein FIFO (benannte Pipe)";
    case platform::FileKind::Device:
        return "eine Gerätedatei";
    case platform::FileKind::Socket:
        return "ein Socket";
    case platform::FileKind::Regular:
    case platform::FileKind::None:
        // A regular file and a missing one have no words here, so a caller that builds a sentence
        // around the result must sort them out first, as changedTargetText does.
        return {};
    case platform::FileKind::Other:
        // Leaves the switch for the general text below. With no default label, a compiler can warn
        // when a new kind is added and not handled.
        break;
    }
    return "keine gewöhnliche Datei";
}

std::string notAFileText(platform::FileKind kind) {
    switch (kind) {
    case platform::FileKind::Folder:
        return "ist ein Ordner, keine Datei";
    case platform::FileKind::SymbolicLink:
        return "ist eine symbolische Verknüpfung; Schlüsseldateien werden nicht durch Verknüpfungen hindurch "
               "geschrieben, sie bleibt unverändert";
    default:
        return "ist " + fileKindText(kind) + ", keine gewöhnliche Datei, und bleibt unverändert";
    }
}

std::string changedTargetText(platform::FileKind kind) {
    switch (kind) {
    case platform::FileKind::Regular:
        return "wurde inzwischen durch eine andere Datei ersetzt; sie bleibt unverändert";
    case platform::FileKind::None:
        return "wurde inzwischen umbenannt oder entfernt";
    default:
        // Joins two predicates under one subject: a folder gives "wurde inzwischen ersetzt und ist
        // ein Ordner, keine Datei". Regular and None must be handled above, because notAFileText
        // has no words for them.
        return "wurde inzwischen ersetzt und " + notAFileText(kind);
    }
}

std::string notReplacedText(const WriteResult& result) {
    // A stop with no helper named happened while waiting for another save, so the text must not
    // mention a helper. This has to come first, since everything below quotes the helper's name.
    if (result.outcome == WriteOutcome::Stopped && result.helper.empty()) {
        return "wurde nicht geschrieben: das Warten auf ein anderes Speichern in denselben Ordner wurde "
               "abgebrochen";
    }
    const std::string helper = "der Helfer " + quote(result.helper);
    // Prepared for the faults where helperCode is the exit status itself. For Crashed it is a
    // signal number and for StepFailed an error number, so those cases word it themselves.
    const std::string status = " endete mit Status " + std::to_string(result.helperCode);
    std::string why;
    // A stopped wait is worded as such whatever helperFault holds, hence the switch to None.
    switch (result.outcome == WriteOutcome::Stopped ? HelperFault::None : result.helperFault) {
    case HelperFault::None:
        why = "das Warten auf den Helfer " + quote(result.helper) + " wurde abgebrochen";
        break;
    case HelperFault::NoAnswer:
        // The count is printed as seconds, so ReplaceHelperTimeLimit must stay a duration in
        // seconds; folderBusyText relies on the same.
        why = helper + " hat nicht binnen " + std::to_string(ReplaceHelperTimeLimit.count()) +
              " Sekunden geantwortet und wurde beendet";
        break;
    case HelperFault::Crashed:
        why = helper + " ist abgestürzt (Signal " + std::to_string(result.helperCode) + ")";
        break;
    case HelperFault::DidNothing:
        why = helper + " meldete Erfolg (Status 0), hat die Datei aber nicht ersetzt";
        break;
    case HelperFault::ChangeNotFound:
        // Two exit statuses share this fault: the helper claimed either that the name leads to the
        // source file or that something else stands there. Both are contradicted by the old file
        // still being at the name.
        why = helper + status +
              (result.helperCode == IsTheSourceExit ? ": der Name führe zu der Datei, aus der gelesen wurde"
                                                    : ": an dem Namen stehe inzwischen etwas anderes") +
              ", doch dort steht noch die Datei, die ersetzt werden sollte";
        break;
    case HelperFault::RefusedArguments:
        why = helper + status + ": er lehnte die Angaben ab, mit denen er gestartet wurde";
        break;
    case HelperFault::NoHiddenName:
        why = helper + status + ": jeder versteckte Zwischenname war schon vergeben";
        break;
    case HelperFault::StepFailed:
        // Here helperCode is the error number of the failed step. Adding FailedExitBase gives back
        // the status the helper exited with, and errorCause words the number itself, for example
        // ENOSPC as "der Datenträger ist voll".
        why = helper + " endete mit Status " + std::to_string(FailedExitBase + result.helperCode) + ": " +
              errorCause(result.helperCode, FileAccess::Write);
        break;
    case HelperFault::UnaskedSource:
        why = helper + status +
              ": der Name führe zu der Datei, aus der gelesen wurde; eine solche Datei gab es "
              "hier nicht";
        break;
    case HelperFault::StrangeAnswer:
        why = helper + " endete mit dem unbekannten Status " + std::to_string(result.helperCode);
        break;
    case HelperFault::Lost:
        why = "wie " + helper + " endete, ließ sich nicht erfahren";
        break;
    }
    return "wurde nicht ersetzt: " + why + "; die alte Datei bleibt";
}

std::string folderMovedText() {
    return "wurde nicht geschrieben: ihr Ordner wurde inzwischen verschoben oder gegen einen anderen "
           "getauscht";
}

std::string folderBusyText() {
    return "wurde nicht geschrieben: ein anderes Speichern in denselben Ordner endete nicht binnen " +
           std::to_string(ReplaceHelperTimeLimit.count()) + " Sekunden";
}

// `keyFile` is inserted as it stands, as it may be a phrase such as "die Schlüsseldatei"; a file
// name inside it must already be quoted by the caller.
std::string indexOntoKeyFileText(const std::string& keyFile) {
    return "ist " + keyFile + ", aus der der Index gelesen wird; der Index braucht eine eigene Datei";
}

std::string indexOntoKeyFileMeanwhileText(const std::string& keyFile) {
    return "ist inzwischen " + keyFile + ", aus der der Index gelesen wird; sie bleibt unverändert";
}

std::string movedWithFolderText() {
    return "wurde in ihren Ordner geschrieben, doch der wurde währenddessen verschoben oder gegen einen "
           "anderen getauscht; unter diesem Namen steht sie nicht";
}

std::string finishedAfterStopText() {
    return "das Ersetzen hatte schon begonnen, als das Warten abgebrochen wurde, und wurde zu Ende geführt";
}

std::string copyLeftText(const std::string& path) {
    return "eine versteckte Kopie der Tabelle ließ sich nicht entfernen und liegt noch unter " + quote(path);
}

// Errors other than EIO get the wording for reading, since fetching random bytes is a read.
std::string randomSourceCause(int error) {
    // The source reads no storage medium: a failure to hand out bytes is its own, not a disk's.
    if (error == EIO) {
        return "sie liefert keine Zufallszahlen";
    }
    return errorCause(error, FileAccess::Read);
}

std::string unreplaceableText(ReplaceBlocker blocker) {
    switch (blocker) {
    case ReplaceBlocker::ImmutableFile:
        return "ist als unveränderlich markiert (chattr +i) und lässt sich nicht ersetzen";
    case ReplaceBlocker::AppendOnlyFile:
        return "darf nur verlängert werden (chattr +a) und lässt sich nicht ersetzen";
    case ReplaceBlocker::ReadOnlyFile:
        return "ist schreibgeschützt (Dateiattribut) und lässt sich nicht ersetzen";
    case ReplaceBlocker::AppendOnlyFolder:
        return "steht in einem Ordner, aus dem keine Namen entfernt werden dürfen (chattr +a), und lässt "
               "sich dort nicht ersetzen";
    case ReplaceBlocker::ForeignInStickyFolder:
        return "gehört einem anderen Benutzer und steht in einem Ordner mit Sticky-Bit (wie /tmp), in dem "
               "nur er sie ersetzen darf";
    case ReplaceBlocker::HiddenNameTooLong:
        return "lässt sich nicht ersetzen: der Pfad ist zu lang für den versteckten Zwischennamen, den das "
               "Ersetzen braucht";
    case ReplaceBlocker::None:
        break;
    }
    // No blocker gives an empty string, so callers ask for this text only when there is one.
    return {};
}

std::string layoutFaultText(const KeyFileReading& reading) {
    // "der Datei": a table's own rows are "Zeile" too, in the places of repeated groups.
    const std::string line = "Zeile " + std::to_string(reading.line) + " der Datei";
    // The line as the window shows it; the bytes the code page leaves undefined show as \xNN.
    const std::string found = quote(decodeWindows1252(reading.found, UndefinedBytes::Kept));
    // Only the two faults that expected a page header, or the empty line before one, use this; for
    // the others expectedPage does not show.
    const std::string header = "„" + PageHeaderLine(reading.expectedPage) + "“";
    switch (reading.fault) {
    case LayoutFault::MissingLineEnd:
        return line + ": " + found + " endet nicht mit CR LF";
    case LayoutFault::EmptyLineExpected:
        return line + ": " + found + " statt der Leerzeile vor " + header;
    case LayoutFault::PageHeaderExpected:
        return line + ": " + found + " statt " + header;
    case LayoutFault::BadRow:
        return line + ": " + found +
               " ist keine Zeile aus zehn Gruppen zu fünf Buchstaben a bis z mit einzelnen Leerzeichen";
    case LayoutFault::MissingLines:
        // Has no `found` part, because the text ended before this line and there is nothing to
        // show.
        return line + " fehlt: der Text endet vor der letzten Zeile der Tabelle";
    case LayoutFault::TrailingText:
        return line + ": " + found + " steht nach dem Ende der Tabelle";
    case LayoutFault::None:
        break;
    }
    return {};
}

std::string notAKeyFileText(const KeyFileReading& reading, bool tooLong) {
    // The note ends in a comma and a space and is meant to run on into the fault, so `reading`
    // should hold one; with LayoutFault::None nothing would follow.
    const std::string longer =
        tooLong ? "länger als eine Schlüsseldatei (höchstens " + std::to_string(LongestKeyFile) + " Bytes), "
                : std::string();
    return longer + layoutFaultText(reading);
}

std::string quote(std::string_view argument) {
    // Each unit is one character as shown: a printable UTF-8 character or an escape.
    std::vector<std::string> units;
    // Ends for whatever input, as each pass removes at least one byte: one for an escape, the
    // whole sequence for a printable character.
    while (!argument.empty()) {
        const std::size_t length = printableSequence(argument);
        if (length == 0) {
            // Only the first byte is escaped and dropped, so a valid character right after a
            // broken byte is still shown as itself.
            units.push_back(escapedByte(static_cast<unsigned char>(argument.front())));
            argument.remove_prefix(1);
        } else {
            units.emplace_back(argument.substr(0, length));
            argument.remove_prefix(length);
        }
        // Only a backslash that would read as the start of an escape is doubled: Windows paths keep theirs.
        if (units.back() == "\\" && looksLikeAnEscape(argument)) {
            // The backslash has been removed from `argument` by now, so the test sees what follows
            // it. A typed \x41 is shown as \\x41 and cannot be mistaken for an escaped byte, while
            // C:\new stays as it is.
            units.back() = "\\\\";
        }
    }
    // Lengths count units, not bytes, so a cut never splits a UTF-8 character or an escape.
    constexpr std::size_t Longest = 60;
    constexpr std::size_t Kept = 28; // at either end of a shortened argument
    std::string shown = "„";
    for (std::size_t i = 0; i < units.size(); ++i) {
        if (units.size() > Longest && i == Kept) {
            shown += "…";
            // Jumps to the last 28 units, the first of which is added right below. With 61 units,
            // 0 to 27 and 33 to 60 are shown around the ellipsis and five are left out. Longest
            // must stay at least twice Kept, or the two ends could overlap.
            i = units.size() - Kept;
        }
        shown += units[i];
    }
    return shown + "“";
}

std::string unquoted(std::string_view text) {
    const std::string quoted = quote(text);
    // The marks take several bytes each in UTF-8, so their sizes are measured rather than taken as
    // 1. They must be the same marks that quote puts around its result; an empty text gives an
    // empty string.
    constexpr std::size_t Opening = std::string_view("„").size();
    constexpr std::size_t Closing = std::string_view("“").size();
    return quoted.substr(Opening, quoted.size() - Opening - Closing);
}

// Meant for a whole message, so unlike quote it neither shortens nor doubles backslashes, and
// escapes already in the text stay as they are.
std::string oneLine(std::string_view message) {
    std::string line;
    line.reserve(message.size());
    for (const char c : message) {
        // Without the cast, bytes of umlauts and quotation marks would be negative where char is
        // signed, fall below 0x20 and be escaped.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            line += escapedByte(byte);
        } else {
            line += c;
        }
    }
    return line;
}

std::string asSentence(std::string fragment) {
    // Only a to z are changed, by ASCII arithmetic and without regard to the locale. A fragment
    // that begins with „ or an umlaut keeps its first character, and an empty one becomes just a
    // full stop.
    if (!fragment.empty() && fragment.front() >= 'a' && fragment.front() <= 'z') {
        fragment.front() = static_cast<char>(fragment.front() - 'a' + 'A');
    }
    return fragment + '.';
}

} // namespace vulo::keyfile
