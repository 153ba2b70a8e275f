// The window's wording of file errors. Key file errors stand in a table; anything else gets the system's
// own German text where the machine has one.
#include "ui/file_error_text.h"

#include <QCoreApplication>

#include <array>
#include <cerrno>
#include <cstring>
#include <locale.h>
#include <sys/stat.h>

namespace {

// Turns the failure of a file write into a German sentence to show the user. The number recovered
// by saveErrorNumber is what fileErrorText words: first from the fixed table, then from the
// system's messages in a German locale, and at last as the bare number. Names that belong to
// something other than a regular file take a separate path, where the file type bits alone choose
// the sentence. Nothing is kept between calls.
struct Wording {
    int error;
    const char* text;
};

// The search takes the first entry with a matching number and returns its text as it stands, so
// each text carries its own full stop. A number without an entry still gets an answer through the
// system's text.
constexpr std::array Wordings{
    Wording{ENOSPC, "Der Datenträger ist voll."},
    Wording{EDQUOT, "Das Speicherkontingent (Quota) ist erschöpft."},
    Wording{EROFS, "Das Dateisystem ist schreibgeschützt."},
    Wording{EACCES, "Keine Berechtigung zum Schreiben an dieser Stelle."},
    Wording{EPERM, "Der Vorgang ist nicht erlaubt."},
    Wording{ENOENT, "Der Ordner existiert nicht."},
    Wording{ENOTDIR, "Ein Teil des Pfades ist kein Ordner."},
    Wording{EISDIR, "Der Name gehört zu einem Ordner."},
    Wording{ENAMETOOLONG, "Der Dateiname ist zu lang."},
    Wording{ELOOP, "Zu viele symbolische Verknüpfungen im Pfad."},
    Wording{EIO, "Ein-/Ausgabefehler des Datenträgers."},
    Wording{EFBIG, "Die Datei wird zu groß."},
    Wording{EMFILE, "Zu viele offene Dateien."},
    Wording{ENFILE, "Zu viele offene Dateien im System."},
    Wording{ENOMEM, "Nicht genug Arbeitsspeicher."},
    Wording{EBUSY, "Die Datei ist belegt."},
    Wording{ETXTBSY, "Die Datei wird gerade ausgeführt."},
    Wording{EXDEV, "Ordner auf verschiedenen Dateisystemen."},
    Wording{EMLINK, "Zu viele Verknüpfungen."},
    Wording{ESTALE, "Die Netzwerkdatei ist nicht mehr gültig."},
    Wording{EEXIST, "Die Datei besteht bereits."},
};

// Asks for one locale's message without switching the locale of the process. An empty result means
// the locale is not installed.
QString systemText(int error, const char* localeName) {
    const locale_t locale = ::newlocale(LC_MESSAGES_MASK, localeName, locale_t(0));
    if (locale == locale_t(0)) {
        return {};
    }
    // The text is copied into the QString before the locale is freed, as strerror_l's pointer may
    // not outlive it.
    const QString text = QString::fromLocal8Bit(::strerror_l(error, locale));
    ::freelocale(locale);
    return text;
}

// The system's German text, or nothing when the machine has no German translation of it.
QString systemGermanText(int error) {
    // An installed locale without a translation returns the "C" text, so comparing with that text
    // tells German from English.
    const QString untranslated = systemText(error, "C");
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_AT.UTF-8", "de_CH.UTF-8"}) {
        const QString german = systemText(error, name);
        if (!german.isEmpty()) {
            // The first installed locale decides: if its text is untranslated, the remaining names
            // are not tried. System messages have no full stop, so one is added.
            return german != untranslated ? german + QLatin1Char('.') : QString();
        }
    }
    return {};
}

} // namespace

int saveErrorNumber(const QString& errorString, int errnoAfterCall) {
    // Qt passes the system's text on, a few of them through its own catalogue; Qt's texts of its own
    // failures match none of these.
    for (int error = 1; error < 256; ++error) {
        // Counting starts at 1 because 0 is no error, though strerror has a text for it too. On
        // Linux, "No space left on device" matches at 28, which is ENOSPC.
        const char* text = std::strerror(error);
        if (errorString == QString::fromLocal8Bit(text) ||
            errorString == QCoreApplication::translate("QIODevice", text)) {
            return error;
        }
    }
    return errnoAfterCall;
}

QString fileErrorText(int error) {
    for (const Wording& wording : Wordings) {
        if (wording.error == error) {
            return QString::fromUtf8(wording.text);
        }
    }
    // Zero must be caught before the system is asked, which would word it as a success.
    if (error == 0) {
        return QStringLiteral("Die Datei ließ sich nicht schreiben.");
    }
    const QString german = systemGermanText(error);
    return german.isEmpty() ? QStringLiteral("Systemfehler %1.").arg(error) : german;
}

QString notAFileText(const QString& fileName, mode_t mode) {
    const QString name = QStringLiteral("„%1“").arg(fileName);
    // The mask drops the permission bits: a folder with mode 040755 becomes 040000, which is
    // S_IFDIR.
    switch (mode & S_IFMT) {
    case S_IFDIR:
        return name + QStringLiteral(" ist ein Ordner, keine Datei.");
    // Reached only with a mode from lstat, since stat follows the link and reports its target.
    case S_IFLNK:
        return name + QStringLiteral(" ist eine symbolische Verknüpfung. Schlüsseldateien werden nicht durch "
                                     "Verknüpfungen hindurch geschrieben; sie bleibt unverändert.");
    case S_IFIFO:
        return name + QStringLiteral(" ist ein FIFO (benannte Pipe), keine gewöhnliche Datei, und bleibt "
                                     "unverändert.");
    case S_IFCHR:
    case S_IFBLK:
        return name +
               QStringLiteral(" ist eine Gerätedatei, keine gewöhnliche Datei, und bleibt unverändert.");
    case S_IFSOCK:
        return name + QStringLiteral(" ist ein Socket, keine gewöhnliche Datei, und bleibt unverändert.");
    // A regular file would land here too, so the caller has to rule it out first.
    default:
        return name + QStringLiteral(" ist keine gewöhnliche Datei und bleibt unverändert.");
    }
}
