// Places in the pane's table for the user who encodes and the one who listens: from a place to its group,
// where the caret is, and the check code spelled.
#pragma once

#include "ui/dialogs/user_dialogs.h"
#include "ui/pane/pane_table.h"

#include <QObject>

#include <optional>

class QAction;
class QWidget;

namespace vulo::ui {
class OutputPane;
class StatusLine;
class UserDialogs;

// Seite, Zeile and Spalte as typed into "Gehe zu Stelle", checked with --place's words: nothing when they
// are a place of the table, else the sentence and the field to mend.
std::optional<PlaceRefusal> placeRefusal(const TypedPlace& typed);

class PlaceLookup final : public QObject {
    Q_OBJECT

public:
    // Keeps `status` showing the place under the pane's caret and the check code of its table.
    PlaceLookup(QWidget& window, UserDialogs& dialogs, OutputPane& pane, StatusLine& status);

    // "Gehe zu Stelle…": asks Seite, Zeile and Spalte, selects the group there in the pane and says it with
    // its place, spelled. A place the table lacks is refused, naming the ranges it has.
    void goToPlace();
    // "Stelle vorlesen": says the place under the caret, its group spelled.
    void sayPlace();
    // "Prüfcode vorlesen": says the table's check code, spelled with the spelling alphabet.
    void sayCheckCode();

    // Connects the window's actions to these commands; Ctrl+L, as a key a screen reader hears (and stops
    // reading the row for), triggers `sayPlace`.
    void takeActions(QAction& goToPlace, QAction& sayPlace, QAction& sayCheckCode);

    PaneTable& table() { return m_table; }

private:
    void showInStatus();

    QWidget& m_window;
    UserDialogs& m_dialogs;
    OutputPane& m_pane;
    StatusLine& m_status;
    PaneTable m_table;
};

} // namespace vulo::ui
