// Reading a received key file with the key file room's own reader and checks, worded for the window.
#include "ui/key_file_open.h"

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

} // namespace

KeyFileLoad loadKeyFile(const QByteArray& fileName) {
    KeyFileLoad load;
    // No standard input here: "-" is a file of that name.
    const std::string name = fileName.toStdString();
    const vulo::keyfile::BoundedInput input =
        vulo::keyfile::readBoundedInput(name == "-" ? "./-" : name, vulo::keyfile::LongestKeyFile, -1);
    if (!input.ok()) {
        load.failure =
            QString::fromStdString(vulo::keyfile::asSentence(shownName(fileName) + " " + readFailure(input)));
        return load;
    }
    const vulo::keyfile::KeyFileReading reading = vulo::keyfile::readKeyFileText(input.bytes);
    if (!reading.wellFormed()) {
        load.failure = QString::fromStdString(vulo::keyfile::asSentence(
            shownName(fileName) + ": " + vulo::keyfile::notAKeyFileText(reading, input.tooLong)));
        return load;
    }
    // A well-formed key file begins with the table text, all ASCII; what follows is at most one CR LF.
    load.tableText = QString::fromLatin1(input.bytes.data(), qsizetype(vulo::TableTextLength));
    load.tableText.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    load.checkCode = QString::fromStdString(vulo::keyfile::checkCode(reading.groups));
    load.groups = static_cast<int>(reading.groups.size());
    load.distinctGroups = reading.distinctGroups;
    return load;
}

QString openedMessage(const QByteArray& fileName, const KeyFileLoad& load) {
    return QStringLiteral("Schlüsseldatei %1 wurde geöffnet!\nPrüfcode: %2\n%3 Gruppen, %4 verschiedene.")
        .arg(QString::fromStdString(shownName(fileName)), load.checkCode)
        .arg(load.groups)
        .arg(load.distinctGroups);
}

QString notOpenedMessage(const KeyFileLoad& load) {
    return QStringLiteral("Schlüsseldatei wurde nicht geöffnet!\n") + load.failure;
}

} // namespace vulo::ui
