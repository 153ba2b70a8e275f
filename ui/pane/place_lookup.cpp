// From a place to its group and from the caret to its place, worded as vulo-table --place words them.
#include "ui/pane/place_lookup.h"

#include "keyfile/messages.h"
#include "keyfile/spelling_alphabet.h"
#include "ui/controls/status_line.h"
#include "ui/controls/window_key.h"
#include "ui/dialogs/user_dialogs.h"
#include "ui/pane/output_pane.h"
#include "ui/speech/accessibility.h"

#include <QAction>

namespace vulo::ui {

namespace {

QString fromUtf8(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

std::optional<PlaceRefusal> placeRefusal(const TypedPlace& typed) {
    const vulo::keyfile::RequestedFields requested = vulo::keyfile::requestedPlace(
        typed.page.toStdString(), typed.row.toStdString(), typed.column.toStdString());
    if (requested.requested.place) {
        return std::nullopt;
    }
    return PlaceRefusal{fromUtf8(vulo::keyfile::asSentence(requested.requested.refusal)),
                        requested.refusedField};
}

PlaceLookup::PlaceLookup(QWidget& window, UserDialogs& dialogs, OutputPane& pane, StatusLine& status)
    : QObject(&window)
    , m_window(window)
    , m_dialogs(dialogs)
    , m_pane(pane)
    , m_status(status)
    , m_table(pane) {
    connect(&m_table, &PaneTable::changed, this, &PlaceLookup::showInStatus);
    showInStatus();
}

// Shown as the caret moves, never said: a screen reader reads the row itself, and the place on every move
// besides would bury it (Ctrl+L says it on request).
void PlaceLookup::showInStatus() {
    const bool anyText = m_pane.holdsText();
    m_status.showPlace(anyText ? fromUtf8(vulo::keyfile::tablePositionText(m_table.caretPosition()))
                               : QString());
    const std::string& code = m_table.checkCode();
    m_status.showCheckCode(code.empty() ? QString() : QStringLiteral("Prüfcode: ") + fromUtf8(code));
}

void PlaceLookup::takeActions(QAction& goToPlace, QAction& sayPlace, QAction& sayCheckCode) {
    connect(&goToPlace, &QAction::triggered, this, &PlaceLookup::goToPlace);
    connect(&sayPlace, &QAction::triggered, this, &PlaceLookup::sayPlace);
    connect(&sayCheckCode, &QAction::triggered, this, &PlaceLookup::sayCheckCode);
    auto* key = new WindowKey(QKeySequence(Qt::CTRL | Qt::Key_L), m_window);
    connect(key, &WindowKey::activated, &sayPlace, &QAction::trigger);
}

void PlaceLookup::goToPlace() {
    if (!m_table.holdsTable()) {
        m_dialogs.showError(&m_window, QString::fromUtf8(NoTableInPane) + QLatin1Char('.'));
        return;
    }
    // From the place the caret is on, so that a neighbour is a small change.
    const vulo::keyfile::TablePosition here = m_table.caretPosition();
    const AskedPlace proposed =
        here.line == vulo::keyfile::TableLine::Row
            ? AskedPlace{here.group.place.page, here.group.place.row, here.group.place.column}
            : AskedPlace{};
    const std::optional<AskedPlace> asked = m_dialogs.askPlace(&m_window, proposed, placeRefusal);
    if (!asked) {
        return;
    }
    // The dialog let events through: the pane may hold another text by now.
    const std::optional<vulo::keyfile::PlacedGroup> group = vulo::keyfile::groupAt(
        m_table.reading(), vulo::keyfile::GroupPlace{asked->page, asked->row, asked->column});
    if (!group) {
        m_dialogs.showError(&m_window, QString::fromUtf8(NoTableInPane) + QLatin1Char('.'));
        return;
    }
    m_pane.showGroup(group->place);
    announceAndFocus(&m_pane, fromUtf8(vulo::keyfile::placeAnswerSpoken(*group)));
}

void PlaceLookup::sayPlace() {
    const vulo::keyfile::TablePosition here = m_table.caretPosition();
    switch (here.line) {
    case vulo::keyfile::TableLine::Row:
        announce(m_window, fromUtf8(vulo::keyfile::placeAnswerSpoken(here.group)));
        return;
    case vulo::keyfile::TableLine::NoTable:
        announce(m_window, QString::fromUtf8(NoTableInPane));
        return;
    default:
        announce(m_window, fromUtf8(vulo::keyfile::tablePositionText(here)));
        return;
    }
}

void PlaceLookup::sayCheckCode() {
    const std::string& code = m_table.checkCode();
    announce(m_window, code.empty() ? QString::fromUtf8(NoTableInPane)
                                    : fromUtf8(vulo::keyfile::spelledCheckCodeLine(code)));
}

} // namespace vulo::ui
