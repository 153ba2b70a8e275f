// The save actions. A key file, and a decode index alike, is written completely or not at all, through the
// same writer as vulo-table's, and only a written file is reported as saved, with the check code partners
// compare.
#include "ui/files/key_file_save.h"

#include "keyfile/check_code.h"
#include "keyfile/key_file_layout.h"
#include "keyfile/key_file_writer.h"
#include "keyfile/message_wording.h"
#include "keyfile/messages.h"
#include "keyfile/windows1252.h"
#include "ui/dialogs/user_dialogs.h"
#include "ui/files/file_names.h"
#include "ui/files/write_in_background.h"

#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <functional>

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

// The last part of `path` as the key-file layer names it, in German quotes and escaped.
std::string quotedLastName(const QString& path, const QString& suffix = {}) {
    return vulo::keyfile::quote(systemFileName(lastName(path) + suffix).value_or(std::string()));
}

// The last part of `path` escaped as in every box, so that a line break or a character that turns the text
// around cannot make it read as another name.
QString escapedLastName(const QString& path) {
    return QString::fromStdString(
        vulo::keyfile::unquoted(systemFileName(lastName(path)).value_or(std::string())));
}

// "„NAME“ " and the fragment, as a sentence.
QString sentence(const QString& path, const std::string& fragment) {
    return QString::fromStdString(vulo::keyfile::asSentence(quotedLastName(path) + " " + fragment));
}

// What the writer found at the name, for a result that names it; `ontoSourceMeanwhile` says that a file the
// bytes were read from took the name.
std::string whatStandsThere(const WriteResult& result, const std::string& ontoSourceMeanwhile) {
    switch (result.outcome) {
    case WriteOutcome::Changed:
        return vulo::keyfile::changedTargetText(result.existingKind);
    case WriteOutcome::IsTheSource:
        return ontoSourceMeanwhile;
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
QString failureReason(const QString& path, const WriteResult& result,
                      const std::string& ontoSourceMeanwhile) {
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
        sentence = quotedLastName(path) + " " + whatStandsThere(result, ontoSourceMeanwhile);
        break;
    case WriteOutcome::NoFileName: // a name ending in "/" with nothing there
        sentence = quotedLastName(path, QStringLiteral("/")) + " " + vulo::keyfile::noFileNameText();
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

// The words of one kind of save: what the box says when it saved, when it did not, and while it waits; and
// why a file the bytes were read from is not written over, found before or while writing.
struct SaveWording {
    QString saved;
    QString notSaved;
    QString waiting;
    QString fileTypes;
    std::string ontoSource = vulo::keyfile::indexOntoKeyFileText("die Schlüsseldatei");
    std::string ontoSourceMeanwhile = vulo::keyfile::indexOntoKeyFileMeanwhileText("die Schlüsseldatei");
};

// The bytes a save writes, or why there are none (a sentence for the box).
struct SaveBytes {
    std::string bytes;
    QString refusal;
};

// The one way the window saves a file: the save dialog, what stands at the chosen name looked at, the
// overwrite question, the writer in the background, and the box that says how it ended. `encode` makes the
// bytes once the user has agreed; `savedLine` says, in the box after saving, what they hold. `sources` are
// the files they were read from, none of which is ever replaced.
SavedFile saveFile(QWidget& window, UserDialogs& dialogs, const SaveWording& wording, const QString& proposed,
                   const std::function<SaveBytes()>& encode,
                   const std::function<QString(const std::string&)>& savedLine,
                   const std::vector<vulo::platform::FileIdentity>& sources, vulo::platform::System system) {
    const std::optional<QString> chosen = dialogs.chooseSaveFileName(&window, proposed, wording.fileTypes);
    if (!chosen) {
        return {SaveOutcome::Cancelled, {}};
    }
    const QString& path = *chosen;
    const auto failed = [&](const QString& why) {
        dialogs.showError(&window, wording.notSaved + QLatin1Char('\n') + why);
        return SavedFile{SaveOutcome::Failed, path};
    };
    const std::optional<std::string> systemName = systemFileName(path);
    if (!systemName) {
        return failed(
            QStringLiteral("Der gewählte Name enthält ein unvollständiges Zeichen und lässt sich so "
                           "nicht schreiben."));
    }
    const std::string& name = *systemName;
    // Only a regular file that can be replaced is a key file to overwrite; a folder, device, FIFO, socket
    // or symbolic link, or a file the system would not let go, is refused before anything is asked.
    // One look, in the folder the name leads to now: the write is held to that folder and that file.
    const vulo::keyfile::TargetLook look = vulo::keyfile::lookAtTarget(name, true, system);
    if (look.refused) {
        return failed(failureReason(path, *look.refused, wording.ontoSourceMeanwhile));
    }
    // The file the user agrees to replace; whatever stands at the name instead when it is written stays.
    const std::optional<vulo::keyfile::FileIdentity> checked = look.seen.checked;
    // Replacing the key file with its own index would lose the table the index is for.
    if (checked && std::find(sources.begin(), sources.end(), *checked) != sources.end()) {
        return failed(sentence(path, wording.ontoSource));
    }
    const bool replace = checked.has_value();
    if (replace && !dialogs.confirmOverwrite(&window, QStringLiteral("Wollen Sie ") + escapedLastName(path) +
                                                          QStringLiteral(" wirklich überschreiben?"))) {
        dialogs.showInformation(&window, wording.notSaved);
        return {SaveOutcome::Declined, path};
    }
    // The file at the name is none of the sources, and the writer replaces only that file; of a file that
    // appears there meanwhile, it is asked to look for the last one, the likeliest to be linked in again.
    const std::optional<vulo::platform::FileIdentity> lastSource =
        sources.empty() ? std::nullopt : std::optional(sources.back());
    const SaveBytes encoded = encode();
    if (!encoded.refusal.isEmpty()) {
        return failed(encoded.refusal);
    }
    // A disk that is slow to take the file, or a replace helper that does not answer, must not freeze the
    // window: it waits with the window answering, and the user may stop the wait.
    const WriteResult result =
        writeInBackground(window, dialogs, wording.waiting, [&](const std::atomic<bool>& stop) {
            return vulo::keyfile::writeKeyFile(
                name, encoded.bytes,
                {.replace = replace,
                 .guard = {.checked = checked, .source = lastSource, .folder = look.seen.folder},
                 .stop = &stop},
                system);
        });
    const QString copyLeft = result.copyLeft.empty()
                                 ? QString()
                                 : QLatin1Char('\n') + QString::fromStdString(vulo::keyfile::asSentence(
                                                           vulo::keyfile::copyLeftText(result.copyLeft)));
    if (result.outcome != WriteOutcome::Written) {
        return failed(failureReason(path, result, wording.ontoSourceMeanwhile) + copyLeft);
    }
    const QString moved = result.folderMovedMeanwhile
                              ? QLatin1Char('\n') + sentence(path, vulo::keyfile::movedWithFolderText())
                              : QString();
    const QString finished =
        result.finishedAfterStop
            ? QLatin1Char('\n') +
                  QString::fromStdString(vulo::keyfile::asSentence(vulo::keyfile::finishedAfterStopText()))
            : QString();
    // The check code comes first, before anything long: it is what partners compare.
    dialogs.showInformation(&window, wording.saved + QLatin1Char('\n') + savedLine(encoded.bytes) + moved +
                                         finished + copyLeft);
    return {SaveOutcome::Saved, path};
}

} // namespace

QString proposedKeyFileName(const QDate& date) {
    return date.toString(QStringLiteral("ddMMyyyy")) + QStringLiteral(".VUL");
}

QString proposedIndexName(const QString& keyFileName, const QDate& date) {
    const QString key = keyFileName.isEmpty() ? proposedKeyFileName(date) : QFileInfo(keyFileName).fileName();
    const qsizetype dot = key.lastIndexOf(QLatin1Char('.'));
    return (dot > 0 ? key.left(dot) : key) + QStringLiteral(".idx");
}

SavedFile saveTable(QWidget& window, UserDialogs& dialogs, const QString& paneTextWithCrLf,
                    const QDate& today, vulo::platform::System system) {
    const auto encode = [&] {
        const vulo::keyfile::Windows1252Encoding encoded = vulo::keyfile::encodeWindows1252(
            std::u16string_view(QStringView(paneTextWithCrLf).utf16(), std::size_t(paneTextWithCrLf.size())));
        if (!encoded.ok()) {
            return SaveBytes{{}, unencodableReason(paneTextWithCrLf, qsizetype(encoded.badIndex))};
        }
        return SaveBytes{vulo::keyfile::keyFileText(encoded.bytes), {}};
    };
    return saveFile(window, dialogs,
                    {Saved, NotSaved, QStringLiteral("VULO Tabelle wird gespeichert …"), saveFileTypes()},
                    proposedKeyFileName(today), encode, checkCodeLine, {}, system);
}

SavedFile saveIndex(QWidget& window, UserDialogs& dialogs, const std::string& indexBytes,
                    const std::string& checkCode, const QString& proposedName,
                    const std::vector<vulo::platform::FileIdentity>& keyFiles,
                    vulo::platform::System system) {
    const SaveWording wording{QStringLiteral("VULO Index wurde gespeichert!"),
                              QStringLiteral("VULO Index wurde nicht gespeichert!"),
                              QStringLiteral("VULO Index wird gespeichert …"), indexFileTypes()};
    return saveFile(
        window, dialogs, wording, proposedName,
        [&] {
            return SaveBytes{indexBytes, {}};
        },
        [&](const std::string&) { return QStringLiteral("Prüfcode: ") + QString::fromStdString(checkCode); },
        keyFiles, system);
}

SavedFile saveMessage(QWidget& window, UserDialogs& dialogs, const std::string& text,
                      const std::string& checkCode, const QString& proposedName,
                      const std::vector<vulo::platform::FileIdentity>& keyFiles,
                      vulo::platform::System system) {
    const SaveWording wording{
        QStringLiteral("Nachricht wurde gespeichert!"), QStringLiteral("Nachricht wurde nicht gespeichert!"),
        QStringLiteral("Nachricht wird gespeichert …"), messageFileTypes(),
        vulo::keyfile::messageOntoKeyFileText(),        vulo::keyfile::messageOntoKeyFileMeanwhileText()};
    return saveFile(
        window, dialogs, wording, proposedName,
        [&] {
            return SaveBytes{text, {}};
        },
        [&](const std::string&) { return QStringLiteral("Prüfcode: ") + QString::fromStdString(checkCode); },
        keyFiles, system);
}

} // namespace vulo::ui
