// The save action. A key file is written completely or not at all, and only a written file is reported
// as saved.
#include "key_file_save.h"

#include "table_text.h"
#include "user_dialogs.h"
#include "windows1252.h"

#include <QFileInfo>
#include <QSaveFile>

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

// Writes beside the target and renames over it only after everything is on disk; an existing file keeps
// its permissions, a new one is readable and writable by its owner only.
bool writeThroughSaveFile(const QString& path, const QByteArray& bytes, bool isNew, QString& reason) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        reason = file.errorString();
        return false;
    }
    if (isNew) {
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        reason = file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}

// The pane's encoded text in the key file's layout.
QByteArray keyFileBytes(const QByteArray& paneBytes) {
    const std::string file = vulo::KeyFileText(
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
    // A folder of that name is no file to overwrite; writing to it fails below with the system's reason.
    const bool exists = target.exists() && !target.isDir();
    if (exists && !dialogs.confirmOverwrite(&window, QStringLiteral("Wollen Sie ") + target.fileName() +
                                                         QStringLiteral(" wirklich überschreiben?"))) {
        dialogs.showInformation(&window, NotSaved);
        return SaveOutcome::Declined;
    }

    const Windows1252Result encoded = encodeWindows1252(paneTextWithCrLf);
    QString reason;
    if (!encoded.ok()) {
        reason = unencodableReason(paneTextWithCrLf, encoded.badIndex);
    } else if (writeThroughSaveFile(path, keyFileBytes(encoded.bytes), !exists, reason)) {
        dialogs.showInformation(&window, Saved);
        return SaveOutcome::Saved;
    }
    dialogs.showError(&window, NotSaved + QLatin1Char('\n') + reason);
    return SaveOutcome::Failed;
}
