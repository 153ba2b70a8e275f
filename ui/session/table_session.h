// The window's state in one place and without a widget: the group its selectors show, the last accepted
// group, the table in the pane and whether it is saved, where the next table draws from, and what each
// command may do now.
#pragma once

#include "generator/code_group.h"
#include "generator/code_table.h"
#include "generator/step_draw_source.h"
#include "generator/step_random.h"
#include "ui/session/step_sources.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace vulo::ui {

// The window's commands, each one action shared by its button, its key and its menus.
enum class Command {
    Check,
    Compute,
    Clear,
    Restore,
    Save,
    Print,
    Cancel,
    Open,
    Find,
    GoToPlace,
    SayPlace,
    SayCheckCode,
    SaveIndex,
    PrintIndex,
    EncodeMessage,
    DecodeMessage,
    ClockChoice,
};

inline constexpr Command AllCommands[] = {
    Command::Check,       Command::Compute,    Command::Clear,         Command::Restore,
    Command::Save,        Command::Print,      Command::Cancel,        Command::Open,
    Command::Find,        Command::GoToPlace,  Command::SayPlace,      Command::SayCheckCode,
    Command::SaveIndex,   Command::PrintIndex, Command::EncodeMessage, Command::DecodeMessage,
    Command::ClockChoice,
};

// The text the pane shows, as far as the session sets it: emptied, a new table added after whatever the user
// wrote there, or a received table in place of everything. What the user types there stays the pane's own.
class TablePane {
public:
    virtual ~TablePane() = default;
    virtual bool holdsText() const = 0;
    virtual void clearText() = 0;
    // `tableText` in the table's 8-bit text, its lines ending in CR LF as in a key file, or in LF.
    virtual void appendTable(const std::string& tableText) = 0;
    virtual void replaceWithTable(const std::string& tableText) = 0;
    // The pane holds a table the session put there, alone and as it was given: made or received, and not
    // changed by the user since.
    virtual bool holdsTableAsGiven() const = 0;
};

// A table drawn from the system's random source, or the error number of the source's failure.
struct DrawnTable {
    std::optional<vulo::GeneratedTable> table;
    int error = 0;
};

class TableSession {
public:
    // At start every position shows an "a" that nobody chose; no table, nothing to generate yet, and the
    // system's random source chosen.
    TableSession(TablePane& pane, StepSources sources);

    // --- The group, as the selectors show it: each position a letter 0..25, or NoLetter when empty. ---
    const vulo::TCodeGroup& group() const { return m_group; }
    // A position set by the user: a letter typed, pasted or picked in its list, or NoLetter when emptied.
    void setLetter(int position, int letter);
    // All five at once: a pasted group, or the successor one step made.
    void setGroup(const vulo::TCodeGroup& group);

    // --- The commands ---
    // Takes the group shown as the next table's start; an empty position makes all five "a". The pane is
    // emptied, and the next table may be made. Returns the group taken.
    vulo::TCodeGroup accept();
    // Empties every position that holds a letter somebody chose (an "a" nobody chose stays) and the pane.
    // Returns whether the pane held text.
    bool clear();
    // Shows the last accepted group again; returns it.
    vulo::TCodeGroup restore();
    // One successor step on the group shown, from the chosen source. Returns 0, or the error number of the
    // system's random source; then the group stays.
    int step();
    // A whole table from the system's random source on the group shown; the state does not change until
    // it is shown (tableGenerated).
    DrawnTable drawTable();
    // A generate on the clock runs: only stopping it may be done.
    void generatingStarted();
    // It stopped without a table: the group stays and the table may be started again.
    void generatingStopped();
    // A complete table: it goes below the pane's text, the selectors show its last group, and it is unsaved
    // until saved; a new one needs a new accept.
    void tableGenerated(const vulo::GeneratedTable& generated);
    // A save runs, with its waiting box open: nothing may be done in the window until it ends, so that a
    // second save cannot start over the first (the accessibility bus presses buttons a modal box does not
    // shield) and the pane being written does not change.
    void savingStarted();
    void savingEnded();
    void tableSaved();
    // A received table replaces the pane's text; it is a file already, so nothing is lost with it.
    void tableOpened(const std::string& tableText);
    // "Prüfe VULO Folge": while checked, the table is neither saved nor printed.
    void setSequenceCheck(bool checked);
    void setClockChosen(bool chosen);

    // --- What the window shows of it ---
    bool sequenceCheck() const { return m_sequenceCheck; }
    bool clockChosen() const { return m_clockChosen; }
    bool generating() const { return m_generating; }
    bool saving() const { return m_saving; }
    // The pane holds a generated table that was neither saved nor came from a file.
    bool unsavedTable() const { return m_unsavedTable; }
    bool may(Command command) const;
    // The selectors, the pane and the check box take input at any time but while a table is made.
    bool takesInput() const { return !m_generating && !m_saving; }
    // The last accepted starting group, one letter index per position (index 0 is position 1); "aaaaa"
    // until the first accept.
    const std::array<std::uint8_t, vulo::GroupLength>& SavedInitialGroup() const {
        return m_savedInitialGroup;
    }

private:
    vulo::BlockRandomBytes& systemRandomBytes();
    int takeRandomFailure();

    TablePane& m_pane;
    StepSources m_sources;
    // f_VULO's source on the clock; a generate on the clock paces its own readings of the same clock.
    vulo::TStepRandom m_stepRandom;
    // The system's random bytes, one stream for the steps until the source fails.
    std::optional<vulo::BlockRandomBytes> m_randomBytes;

    vulo::TCodeGroup m_group{{0, 0, 0, 0, 0}};
    // Positions whose letter somebody chose, the program included; at start none: each shows the "a" of a
    // fresh selector, which counts as shown, and which clearing leaves standing.
    std::array<bool, vulo::GroupLength> m_chosen{};
    std::array<std::uint8_t, vulo::GroupLength> m_savedInitialGroup{};
    bool m_accepted = false;
    bool m_unsavedTable = false;
    bool m_generating = false;
    bool m_saving = false;
    bool m_sequenceCheck = false;
    bool m_clockChosen = false;
};

} // namespace vulo::ui
