// The save action. A key file is written completely or not at all, through the same writer as vulo-table's,
// and only a written file is reported as saved, with the check code partners compare.
#include "ui/key_file_save.h"

#include "keyfile/check_code.h"
#include "keyfile/key_file_layout.h"
#include "keyfile/key_file_writer.h"
#include "keyfile/messages.h"
#include "keyfile/windows1252.h"
#include "ui/user_dialogs.h"
#include "ui/write_in_background.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>

namespace vulo::ui {

namespace {

using vulo::keyfile::WriteOutcome;
using vulo::keyfile::WriteResult;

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

// The last part of `path`: "folder/" names the folder "folder".
QString lastName(QString path) {
    while (path.size() > 1 && path.endsWith(QLatin1Char('/'))) {
        path.chop(1);
    }
    return QFileInfo(path).fileName();
}

// What the writer found at the name, for a result that names it.
std::string whatStandsThere(const WriteResult& result) {
    switch (result.outcome) {
    case WriteOutcome::Changed:
    case WriteOutcome::IsTheSource:
        return vulo::keyfile::changedTargetText(result.existingKind);
    case WriteOutcome::Unreplaceable:
        return vulo::keyfile::unreplaceableText(result.blocker);
    case WriteOutcome::HelperFailed:
    case WriteOutcome::Stopped:
        return vulo::keyfile::notReplacedText(result);
    case WriteOutcome::FolderMoved:
        return vulo::keyfile::folderMovedText();
    case WriteOutcome::FolderBusy:
        return vulo::keyfile::folderBusyText();
    default:
        return vulo::keyfile::notAFileText(result.existingKind);
    }
}

// Why the writer did not write, as one sentence from the key files' fragments.
QString failureReason(const QString& path, const WriteResult& result) {
    std::string sentence;
    switch (result.outcome) {
    case WriteOutcome::NotAFile:
    case WriteOutcome::Changed:
    case WriteOutcome::IsTheSource:
    case WriteOutcome::Unreplaceable:
    case WriteOutcome::HelperFailed:
    case WriteOutcome::Stopped:
    case WriteOutcome::FolderMoved:
    case WriteOutcome::FolderBusy:
        sentence = vulo::keyfile::quote(QFile::encodeName(lastName(path)).toStdString()) + " " +
                   whatStandsThere(result);
        break;
    case WriteOutcome::NoFileName: // a name ending in "/" with nothing there
        sentence = vulo::keyfile::quote(QFile::encodeName(lastName(path) + QLatin1Char('/')).toStdString()) +
                   " " + vulo::keyfile::noFileNameText();
        break;
    case WriteOutcome::AlreadyExists: // a file that appeared after the name was checked is never replaced
    case WriteOutcome::Failed:
    case WriteOutcome::Written:
        sentence = vulo::keyfile::errorCause(result.error, vulo::keyfile::FileAccess::Write);
        break;
    }
    return QString::fromStdString(vulo::keyfile::asSentence(sentence));
}

// The check code of the saved bytes, as vulo-table --verify names it; for text that is no table, the
// first line that differs, shown as the pane shows it.
QString checkCodeLine(const std::string& fileBytes) {
    const vulo::keyfile::KeyFileReading reading = vulo::keyfile::readKeyFileText(fileBytes);
    if (reading.wellFormed()) {
        return QStringLiteral("Prüfcode: ") +
               QString::fromStdString(vulo::keyfile::checkCode(reading.groups));
    }
    return QStringLiteral("Kein Prüfcode, denn der Text ist keine VULO-Tabelle (") +
           QString::fromStdString(vulo::keyfile::layoutFaultText(reading)) + QStringLiteral(").");
}

} // namespace

QString proposedKeyFileName(const QDate& date) {
    return date.toString(QStringLiteral("ddMMyyyy")) + QStringLiteral(".VUL");
}

SaveOutcome saveTable(QWidget& window, UserDialogs& dialogs, const QString& paneTextWithCrLf,
                      const QDate& today, vulo::platform::System system) {
    const std::optional<QString> chosen =
        dialogs.chooseSaveFileName(&window, proposedKeyFileName(today), saveFileTypes());
    if (!chosen) {
        return SaveOutcome::Cancelled;
    }
    const QString& path = *chosen;
    const std::string name = QFile::encodeName(path).toStdString();
    // Only a regular file that can be replaced is a key file to overwrite; a folder, device, FIFO, socket
    // or symbolic link, or a file the system would not let go, is refused before anything is asked.
    if (const auto refused = vulo::keyfile::refusedTarget(name, true, system)) {
        dialogs.showError(&window, NotSaved + QLatin1Char('\n') + failureReason(path, *refused));
        return SaveOutcome::Failed;
    }
    // The file the user agrees to replace; whatever stands at the name instead when it is written stays.
    const std::optional<vulo::keyfile::FileIdentity> checked = vulo::keyfile::regularFileAt(name, system);
    const bool replace = checked.has_value();
    if (replace &&
        !dialogs.confirmOverwrite(&window, QStringLiteral("Wollen Sie ") + QFileInfo(path).fileName() +
                                               QStringLiteral(" wirklich überschreiben?"))) {
        dialogs.showInformation(&window, NotSaved);
        return SaveOutcome::Declined;
    }

    const vulo::keyfile::Windows1252Encoding encoded = vulo::keyfile::encodeWindows1252(
        std::u16string_view(QStringView(paneTextWithCrLf).utf16(), std::size_t(paneTextWithCrLf.size())));
    if (!encoded.ok()) {
        dialogs.showError(&window, NotSaved + QLatin1Char('\n') +
                                       unencodableReason(paneTextWithCrLf, qsizetype(encoded.badIndex)));
        return SaveOutcome::Failed;
    }
    const std::string bytes = vulo::keyfile::keyFileText(encoded.bytes);
    // A disk that is slow to take the file, or a replace helper that does not answer, must not freeze the
    // window: it waits with the window answering, and the user may stop the wait.
    const WriteResult result = writeInBackground(
        window, dialogs, QStringLiteral("VULO Tabelle wird gespeichert …"),
        [&](const std::atomic<bool>& stop) {
            return vulo::keyfile::writeKeyFile(
                name, bytes, {.replace = replace, .guard = {.checked = checked}, .stop = &stop}, system);
        });
    const QString copyLeft = result.copyLeft.empty()
                                 ? QString()
                                 : QLatin1Char('\n') + QString::fromStdString(vulo::keyfile::asSentence(
                                                           vulo::keyfile::copyLeftText(result.copyLeft)));
    if (result.outcome != WriteOutcome::Written) {
        dialogs.showError(&window, NotSaved + QLatin1Char('\n') + failureReason(path, result) + copyLeft);
        return SaveOutcome::Failed;
    }
    const QString moved =
        result.folderMovedMeanwhile
            ? QLatin1Char('\n') + QString::fromStdString(vulo::keyfile::asSentence(
                                      vulo::keyfile::quote(QFile::encodeName(lastName(path)).toStdString()) +
                                      " " + vulo::keyfile::movedWithFolderText()))
            : QString();
    const QString finished =
        result.finishedAfterStop
            ? QLatin1Char('\n') +
                  QString::fromStdString(vulo::keyfile::asSentence(vulo::keyfile::finishedAfterStopText()))
            : QString();
    dialogs.showInformation(&window,
                            Saved + QLatin1Char('\n') + checkCodeLine(bytes) + moved + finished + copyLeft);
    return SaveOutcome::Saved;
}

} // namespace vulo::ui
