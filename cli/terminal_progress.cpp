// Progress of a paced table on standard error when that is a terminal.
#include "cli/terminal_progress.h"

#include <string>

namespace vulo::cli {

// Turns a running count into a whole percentage and redraws one line with a carriage return. The
// last percentage and line width carry over between calls, so repeats cost nothing and blanking
// covers what was written. A total of zero or less becomes 1, which keeps the division valid.
TerminalProgress::TerminalProgress(std::ostream& out, int total)
    : m_out(out)
    , m_total(total > 0 ? total : 1) {}

void TerminalProgress::show(int done) {
    // Rounds down: of 5,000 steps, 49 still give 0 and 50 give 1.
    const int percent = static_cast<int>(static_cast<long long>(done) * 100 / m_total);
    if (percent == m_shownPercent) {
        return;
    }
    m_shownPercent = percent;
    const std::string line = "vulo-table: erzeuge Tabelle, " + std::to_string(percent) + " %";
    m_shownWidth = line.size();
    m_out << '\r' << line << std::flush;
}

void TerminalProgress::clear() {
    if (m_shownWidth == 0) {
        return;
    }
    m_out << '\r' << std::string(m_shownWidth, ' ') << '\r' << std::flush;
    m_shownWidth = 0;
    // No real percentage is -1, so a later show() writes again.
    m_shownPercent = -1;
}

} // namespace vulo::cli
