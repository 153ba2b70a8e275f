// Translating a message with keyfile/'s reading, look-up and wording, into the lines the window shows.
#include "ui/message/message_result.h"

#include "keyfile/message_lookup.h"
#include "keyfile/message_wording.h"
#include "keyfile/messages.h"

#include <string>
#include <vector>

namespace vulo::ui {

namespace {

// Each line as vulo-table writes it: one line whatever it holds.
QStringList shownLines(const std::vector<std::string>& lines) {
    QStringList shown;
    // size() is unsigned while Qt counts in signed qsizetype, hence the explicit cast.
    shown.reserve(qsizetype(lines.size()));
    for (const std::string& line : lines) {
        shown << QString::fromStdString(vulo::keyfile::oneLine(line));
    }
    return shown;
}

// The summary, an empty line, and each block after it with an empty line between; the caret waits at the
// start of the first block.
MessageResult laidOut(const std::string& summary, const std::vector<QStringList>& blocks) {
    MessageResult result;
    result.summary = QString::fromStdString(summary);
    result.lines << result.summary;
    result.firstResultLine = 2;
    for (const QStringList& block : blocks) {
        // An empty block is skipped together with its separator, so a message without warnings
        // does not end in a stray empty line.
        if (!block.isEmpty()) {
            result.lines << QString() << block;
        }
    }
    return result;
}

QString refusal(vulo::keyfile::MessageTextFault fault, std::size_t at) {
    return QString::fromStdString(vulo::keyfile::asSentence("Die Nachricht wurde nicht gelesen: " +
                                                            vulo::keyfile::messageTextFaultText(fault, at)));
}

} // namespace

// Both ways take the same steps: read the text, stop at a fault, look everything up in the table,
// word each item, lay out the blocks. A refused text never reaches the look-up.
MessageResult translateMessage(MessageWay way, std::string_view text,
                               const vulo::keyfile::KeyFileReading& reading) {
    const vulo::keyfile::MessageTable table(reading);
    if (way == MessageWay::Encode) {
        const vulo::keyfile::TypedPlaces typed = vulo::keyfile::readMessagePlaces(text);
        if (typed.fault != vulo::keyfile::MessageTextFault::None) {
            // The values follow the order of MessageResult's fields: refusal, summary, lines,
            // firstResultLine, copied. Reordering the struct means changing this and the matching
            // return for decoding.
            return {refusal(typed.fault, typed.at), {}, {}, 0, {}};
        }
        const std::vector<vulo::keyfile::EncodedPlace> encoded = table.encode(typed.places);
        std::vector<std::string> numbered;
        numbered.reserve(encoded.size());
        for (const vulo::keyfile::EncodedPlace& item : encoded) {
            numbered.push_back(vulo::keyfile::encodedLine(item));
        }
        // Kept in a variable because the rows are needed twice, as the first block shown and as
        // the text to copy.
        const QStringList rows = shownLines(vulo::keyfile::groupRows(encoded));
        MessageResult result =
            laidOut(vulo::keyfile::encodeSummary(encoded),
                    {rows, shownLines(numbered), shownLines(vulo::keyfile::encodeWarnings(encoded))});
        // The numbered lines and warnings stay out of the copy. Line feeds stand only between
        // rows: three rows get two, and none follows the last.
        result.copied = rows.join(QLatin1Char('\n'));
        return result;
    }
    const vulo::keyfile::TypedGroups typed = vulo::keyfile::readMessageGroups(text);
    if (typed.fault != vulo::keyfile::MessageTextFault::None) {
        return {refusal(typed.fault, typed.at), {}, {}, 0, {}};
    }
    const std::vector<vulo::keyfile::DecodedGroup> decoded = table.decode(typed.groups);
    std::vector<std::string> numbered;
    numbered.reserve(decoded.size());
    for (const vulo::keyfile::DecodedGroup& item : decoded) {
        numbered.push_back(vulo::keyfile::decodedLine(item));
    }
    // Decoding has no separate rows: the numbered lines are both the first block and what is
    // copied.
    const QStringList places = shownLines(numbered);
    MessageResult result = laidOut(vulo::keyfile::decodeSummary(decoded),
                                   {places, shownLines(vulo::keyfile::decodeWarnings(decoded))});
    result.copied = places.join(QLatin1Char('\n'));
    return result;
}

} // namespace vulo::ui
