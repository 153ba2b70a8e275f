// A whole message translated for the window: read and looked up by keyfile/, worded as vulo-table words it,
// and laid out as the message dialogs show, save and print it.
#pragma once

#include "keyfile/key_file_layout.h"

#include <QString>
#include <QStringList>

#include <string_view>

namespace vulo::ui {

// From places to groups, or from groups to places.
enum class MessageWay { Encode, Decode };

struct MessageResult {
    // Why the text was not read at all, as a sentence; everything else is empty then.
    QString refusal;
    // Heard first and read above the result: "12 Gruppen, eine steht mehrfach".
    QString summary;
    // What the dialog shows, saves and prints: the summary; for encoding the groups in rows of five; one
    // numbered line per item, as vulo-table prints them; and each warning, as vulo-table says it.
    QStringList lines;
    // The line the caret waits on: the first of the result proper, after the summary the ear has heard.
    int firstResultLine = 0;
    // What copying takes: the rows of groups to send, or the places received, one numbered line each.
    QString copied;
};

// `text` is the message as typed, in UTF-8; `reading` is a well-formed table.
MessageResult translateMessage(MessageWay way, std::string_view text,
                               const vulo::keyfile::KeyFileReading& reading);

} // namespace vulo::ui
