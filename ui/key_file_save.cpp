// The save action. A key file is written completely or not at all, and only a written file is reported
// as saved.
#include "ui/key_file_save.h"

#include "keyfile/key_file_layout.h"
#include "ui/file_error_text.h"
#include "ui/user_dialogs.h"
#include "ui/windows1252.h"

#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <sys/stat.h>

namespace {

const QString Saved = QStringLiteral("VULO Tabelle wurde gespeichert!");
const QString NotSaved = QStringLiteral("VULO Tabelle wurde nicht gespeichert!");

// Where the character that the code page lacks stands, in words a user can find in the pane.
QString unencodableReason(const QString& text, qsizetype index) {
    const qsizetype line = text.left(index).count(QLatin1Char('\n')) + 1;
    const bool pair = text.at(index).isHighSurrogate() && index + 1 < text.size();
    const char32_t codePoint = pair ? QChar::surrogateToUcs4(text.at(index), text.at(index + 1))
                                    : char32_t(text.at(index).unicode());
    const QString hex = QString::number(static_cast<uint>(codePoint), 16).toUpper().rightJustified(4, u'0');
    return QStringLiteral("Das Zeichen „%1“ (U+%2) in Zeile %3 lässt sich nicht in der Zeichentabelle "
                          "Windows-1252 speichern.")
        .arg(QString::fromUcs4(&codePoint, 1), hex)
        .arg(line);
}

// Writes beside the target and renames over it only after everything is on disk. The key file is
// readable and writable by its owner only, whether it is new or replaces one.
bool writeThroughSaveFile(const QString& path, const QByteArray& bytes, QString& reason) {
    QSaveFile file(path);
    auto fail = [&](int errnoAfterCall) {
        reason = fileErrorText(saveErrorNumber(file.errorString(), errnoAfterCall));
        file.cancelWriting();
        return false;
    };
    errno = 0;
    if (!file.open(QIODevice::WriteOnly)) {
        return fail(errno);
    }
    errno = 0;
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        return fail(errno);
    }
    errno = 0;
    if (file.write(bytes) != bytes.size()) {
        return fail(errno);
    }
    errno = 0;
    if (!file.commit()) {
        return fail(errno);
    }
    return true;
}

// The pane's encoded text in the key file's layout.
QByteArray keyFileBytes(const QByteArray& paneBytes) {
    const std::string file = vulo::keyfile::keyFileText(
        std::string_view(paneBytes.constData(), static_cast<std::size_t>(paneBytes.size())));
    return QByteArray(file.data(), static_cast<qsizetype>(file.size()));
}

} // namespace

QString proposedKeyFileName(const QDate& date) {
    return date.toString(QStringLiteral("ddMMyyyy")) + QStringLiteral(".VUL");
}

SaveOutcome saveTable(QWidget& window, UserDialogs& dialogs, const QString& paneTextWithCrLf,
                      const QDate& today) {
    const std::optional<QString> chosen = dialogs.chooseSaveFileName(
        &window, proposedKeyFileName(today), QStringLiteral("Schlüsseldateien (*.VUL)"));
    if (!chosen) {
        return SaveOutcome::Cancelled;
    }
    const QString& path = *chosen;
    const QFileInfo target(path);
    // Only a regular file is a key file to overwrite. A folder, device, FIFO or socket is left alone, and
    // so is a symbolic link, so that the window writes no more through a link than vulo-table does.
    struct stat existing {};
    const bool exists = ::lstat(QFile::encodeName(path).constData(), &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode)) {
        dialogs.showError(&window,
                          NotSaved + QLatin1Char('\n') + notAFileText(target.fileName(), existing.st_mode));
        return SaveOutcome::Failed;
    }
    if (exists && !dialogs.confirmOverwrite(&window, QStringLiteral("Wollen Sie ") + target.fileName() +
                                                         QStringLiteral(" wirklich überschreiben?"))) {
        dialogs.showInformation(&window, NotSaved);
        return SaveOutcome::Declined;
    }

    const Windows1252Result encoded = encodeWindows1252(paneTextWithCrLf);
    QString reason;
    if (!encoded.ok()) {
        reason = unencodableReason(paneTextWithCrLf, encoded.badIndex);
    } else if (writeThroughSaveFile(path, keyFileBytes(encoded.bytes), reason)) {
        dialogs.showInformation(&window, Saved);
        return SaveOutcome::Saved;
    }
    dialogs.showError(&window, NotSaved + QLatin1Char('\n') + reason);
    return SaveOutcome::Failed;
}
