// The window's one state: the rules of its group, its table and its commands, with no widget in sight.
#include "ui/session/table_session.h"

#include "generator/successor_step.h"
#include "generator/table_text.h"

#include <algorithm>
#include <utility>

namespace vulo::ui {

TableSession::TableSession(TablePane& pane, StepSources sources)
    : m_pane(pane)
    , m_sources(std::move(sources))
    , m_stepRandom(*m_sources.clock) {}

void TableSession::setLetter(int position, int letter) {
    const bool inRange = letter >= 0 && letter < vulo::LetterCount;
    m_group.set(position, inRange ? letter : vulo::NoLetter);
    // An emptied position holds nothing anybody chose, just as one that was cleared.
    m_chosen[static_cast<std::size_t>(position - 1)] = inRange;
}

void TableSession::setGroup(const vulo::TCodeGroup& group) {
    m_group = group;
    m_chosen.fill(true);
}

vulo::TCodeGroup TableSession::accept() {
    if (std::ranges::find(m_group.Index, vulo::NoLetter) != m_group.Index.end()) {
        m_group = vulo::TCodeGroup{{0, 0, 0, 0, 0}};
    }
    m_chosen.fill(true);
    for (int position = 1; position <= vulo::GroupLength; ++position) {
        m_savedInitialGroup[static_cast<std::size_t>(position - 1)] =
            static_cast<std::uint8_t>(m_group.at(position));
    }
    m_pane.clearText();
    m_unsavedTable = false;
    m_accepted = true;
    return m_group;
}

bool TableSession::clear() {
    for (int position = 1; position <= vulo::GroupLength; ++position) {
        auto& chosen = m_chosen[static_cast<std::size_t>(position - 1)];
        if (chosen) {
            m_group.set(position, vulo::NoLetter);
            chosen = false;
        }
    }
    const bool paneHadText = m_pane.holdsText();
    m_pane.clearText();
    m_unsavedTable = false;
    m_accepted = false;
    return paneHadText;
}

vulo::TCodeGroup TableSession::restore() {
    vulo::TCodeGroup saved;
    for (int position = 1; position <= vulo::GroupLength; ++position) {
        saved.set(position, m_savedInitialGroup[static_cast<std::size_t>(position - 1)]);
    }
    setGroup(saved);
    return saved;
}

vulo::BlockRandomBytes& TableSession::systemRandomBytes() {
    if (!m_randomBytes) {
        m_randomBytes.emplace(m_sources.random);
    }
    return *m_randomBytes;
}

// A failed stream is given up, so that the next use asks the source anew.
int TableSession::takeRandomFailure() {
    const int error = m_randomBytes ? m_randomBytes->error() : 0;
    if (error != 0) {
        m_randomBytes.reset();
    }
    return error;
}

int TableSession::step() {
    if (m_clockChosen) {
        setGroup(vulo::SuccessorStep(m_group, m_stepRandom));
        return 0;
    }
    vulo::UniformStepDraws draws(systemRandomBytes());
    const vulo::TCodeGroup next = vulo::NextGroup(m_group, draws.nextDraws());
    const int error = takeRandomFailure();
    if (error == 0) {
        setGroup(next);
    }
    return error;
}

DrawnTable TableSession::drawTable() {
    vulo::UniformStepDraws draws(systemRandomBytes());
    vulo::GeneratedTable generated = vulo::GenerateTable(m_group, draws);
    // Drawn from a failed source, the table would be anything but random: it is never shown.
    if (const int error = takeRandomFailure(); error != 0) {
        return {std::nullopt, error};
    }
    return {std::move(generated), 0};
}

void TableSession::generatingStarted() {
    m_generating = true;
}

void TableSession::generatingStopped() {
    m_generating = false;
}

void TableSession::tableGenerated(const vulo::GeneratedTable& generated) {
    m_generating = false;
    m_accepted = false;
    m_group = generated.lastGroup;
    m_chosen.fill(true);
    m_pane.appendTable(vulo::RenderTableText(generated.table));
    m_unsavedTable = true;
}

void TableSession::savingStarted() {
    m_saving = true;
}

void TableSession::savingEnded() {
    m_saving = false;
}

void TableSession::tableSaved() {
    m_unsavedTable = false;
}

void TableSession::tableOpened(const std::string& tableText) {
    m_pane.replaceWithTable(tableText);
    m_unsavedTable = false;
}

void TableSession::setSequenceCheck(bool checked) {
    m_sequenceCheck = checked;
}

void TableSession::setClockChosen(bool chosen) {
    m_clockChosen = chosen;
}

// Saving and printing are there whether or not a table was made: they take whatever the pane holds. A
// decode index belongs to one table alone, so it is made only of a table nobody changed.
bool TableSession::may(Command command) const {
    if (m_saving) {
        return false;
    }
    if (m_generating) {
        return command == Command::Cancel;
    }
    switch (command) {
    case Command::Compute:
        return m_accepted;
    case Command::Save:
    case Command::Print:
        return !m_sequenceCheck;
    case Command::SaveIndex:
    case Command::PrintIndex:
    case Command::EncodeMessage:
    case Command::DecodeMessage:
        return m_pane.holdsTableAsGiven();
    case Command::Cancel:
        return false;
    case Command::Check:
    case Command::Clear:
    case Command::Restore:
    case Command::Open:
    case Command::Find:
    case Command::GoToPlace:
    case Command::SayPlace:
    case Command::SayCheckCode:
    case Command::ClockChoice:
        return true;
    }
    return false;
}

} // namespace vulo::ui
