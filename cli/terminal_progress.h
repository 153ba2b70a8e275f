// A one-line progress indication on a terminal, rewritten in place and blanked at the end.
#pragma once

#include <cstddef>
#include <ostream>

namespace vulo::cli {

class TerminalProgress {
public:
    TerminalProgress(std::ostream& out, int total);

    // Rewrites the line only when the whole percentage changes: a hundred writes for a table, not 5,000.
    void show(int done);
    // Blanks the line and leaves the cursor at its start, so that what follows starts on a clean line.
    void clear();

private:
    std::ostream& m_out;
    int m_total;
    int m_shownPercent = -1;
    std::size_t m_shownWidth = 0;
};

} // namespace vulo::cli
