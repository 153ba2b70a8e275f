// Rendering the table text.
#include "generator/table_text.h"

#include <algorithm>

namespace vulo {
namespace {

// Writes through a cursor into text sized in advance: rendering runs once per table and the text has a
// fixed length, so there is nothing to grow or check per character.
char* putLine(char* out, std::string_view line) {
    out = std::copy(line.begin(), line.end(), out);
    return std::copy(LineEnd.begin(), LineEnd.end(), out);
}

// One row line of a page: columns 1..10, single spaces between.
char* putRow(char* out, const TCodeTable& table, int page, int row) {
    for (int column = 1; column <= ColumnCount; ++column) {
        const GroupChars& group = table.at(page, column, row);
        if (column > 1) {
            *out++ = ' ';
        }
        out = std::copy(group.begin(), group.end(), out);
    }
    return std::copy(LineEnd.begin(), LineEnd.end(), out);
}

} // namespace

std::string PageHeaderLine(int page) {
    return std::string(PageHeaderPrefix) + std::to_string(page);
}

std::string RenderTableText(const TCodeTable& table) {
    std::string text(TableTextLength, '\0');
    char* out = text.data();
    for (int page = 1; page <= PageCount; ++page) {
        out = putLine(out, "");
        out = putLine(out, PageHeaderLine(page));
        for (int row = 1; row <= RowCount; ++row) {
            out = putRow(out, table, page, row);
        }
    }
    return text;
}

} // namespace vulo
