// Reading a received key file with the key file room's own reader and checks, worded for the window.
#include "ui/files/key_file_open.h"

#include "keyfile/bounded_read.h"
#include "keyfile/check_code.h"
#include "keyfile/key_file_layout.h"
#include "keyfile/messages.h"

namespace vulo::ui {

namespace {

// The last part of the name, bytes as they are, quoted as vulo-table quotes names.
std::string shownName(const QByteArray& fileName) {
    return vulo::keyfile::quote(fileName.mid(fileName.lastIndexOf('/') + 1).toStdString());
}

std::string readFailure(const vulo::keyfile::BoundedInput& input) {
    if (input.notRegular) {
        return "ist " + vulo::keyfile::fileKindText(*input.notRegular) + ", keine Schlüsseldatei";
    }
    return "lässt sich nicht lesen: " +
           vulo::keyfile::errorCause(input.error, vulo::keyfile::FileAccess::Read);
}

// The box when the file was not opened: the first line says so, the second why.
ReceivedKeyFile notOpened(const std::string& why) {
    return {{},
            QStringLiteral("Schlüsseldatei wurde nicht geöffnet!\n") + QString::fromStdString(why),
            false,
            {}};
}

} // namespace

ReceivedKeyFile receiveKeyFile(const QByteArray& fileName, vulo::platform::System system) {
    // No standard input here: "-" is a file of that name.
    const std::string name = fileName.toStdString();
    const vulo::keyfile::BoundedInput input = vulo::keyfile::readBoundedInput(
        name == "-" ? "./-" : name, vulo::keyfile::LongestKeyFile, vulo::platform::NoFile, system.files);
    if (!input.ok()) {
        return notOpened(vulo::keyfile::asSentence(shownName(fileName) + " " + readFailure(input)));
    }
    const vulo::keyfile::KeyFileReading reading = vulo::keyfile::readKeyFileText(input.bytes);
    if (!reading.wellFormed()) {
        return notOpened(vulo::keyfile::asSentence(shownName(fileName) + ": " +
                                                   vulo::keyfile::notAKeyFileText(reading, input.tooLong)));
    }
    // A well-formed key file begins with the table text, all ASCII; what follows is at most one CR LF.
    QString tableText = QString::fromLatin1(input.bytes.data(), qsizetype(vulo::TableTextLength));
    tableText.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // The check code first, which partners compare, and the name, which may be long, last.
    const QString message =
        QStringLiteral(
            "Schlüsseldatei wurde geöffnet!\nPrüfcode: %1\n%2 Gruppen, %3 verschiedene.\nDatei: %4")
            .arg(QString::fromStdString(vulo::keyfile::checkCode(reading.groups)))
            .arg(reading.groups.size())
            .arg(reading.distinctGroups)
            .arg(QString::fromStdString(shownName(fileName)));
    return {tableText, message, true, input.file};
}

} // namespace vulo::ui
