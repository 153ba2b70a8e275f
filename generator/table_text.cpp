// Rendering the table text and checking a text against its layout.
#include "table_text.h"

#include <algorithm>
#include <cstdint>
#include <vector>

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

std::string pageHeader(int page) {
    return std::string(PageHeaderPrefix) + std::to_string(page);
}

bool isLetter(char c) {
    return c >= 'a' && c <= 'z';
}

std::uint32_t groupCode(std::string_view group) {
    std::uint32_t code = 0;
    for (char c : group) {
        code = code * LetterCount + static_cast<std::uint32_t>(c - 'a');
    }
    return code;
}

// Ten groups of five letters with single spaces; their codes go to `codes`.
bool readRow(std::string_view line, std::vector<std::uint32_t>& codes) {
    if (line.size() != RowLineLength) {
        return false;
    }
    for (std::size_t i = 0; i < line.size(); ++i) {
        const bool separator = i % (GroupLength + 1) == GroupLength;
        if (separator ? line[i] != ' ' : !isLetter(line[i])) {
            return false;
        }
    }
    for (int column = 0; column < ColumnCount; ++column) {
        codes.push_back(
            groupCode(line.substr(static_cast<std::size_t>(column) * (GroupLength + 1), GroupLength)));
    }
    return true;
}

// Splits off the next CR LF line; false when the rest has no proper CR LF or holds a stray CR or LF.
bool nextLine(std::string_view& rest, std::string_view& line) {
    const std::size_t end = rest.find_first_of("\r\n");
    if (end == std::string_view::npos || rest.substr(end, 2) != LineEnd) {
        return false;
    }
    line = rest.substr(0, end);
    rest.remove_prefix(end + 2);
    return true;
}

} // namespace

std::string RenderTableText(const TCodeTable& table) {
    std::string text(TableTextLength, '\0');
    char* out = text.data();
    for (int page = 1; page <= PageCount; ++page) {
        out = putLine(out, "");
        out = putLine(out, pageHeader(page));
        for (int row = 1; row <= RowCount; ++row) {
            out = putRow(out, table, page, row);
        }
    }
    return text;
}

std::string KeyFileText(std::string_view text) {
    std::string file;
    file.reserve(text.size() + LineEnd.size());
    file.append(text).append(LineEnd);
    return file;
}

TableTextCheck VerifyTableText(std::string_view text) {
    TableTextCheck check;
    std::vector<std::uint32_t> codes;
    codes.reserve(GroupsPerTable);
    std::string_view rest = text;

    auto fail = [&](TableTextFault fault, int line) {
        check.fault = fault;
        check.line = line;
        return check;
    };

    for (int index = 0; index < TableTextLines; ++index) {
        const int lineNumber = index + 1;
        if (rest.empty()) {
            return fail(TableTextFault::MissingLines, lineNumber);
        }
        std::string_view line;
        if (!nextLine(rest, line)) {
            return fail(TableTextFault::MissingLineEnd, lineNumber);
        }
        const int page = index / LinesPerPage + 1;
        const int lineInPage = index % LinesPerPage;
        if (lineInPage == 0 && !line.empty()) {
            return fail(TableTextFault::EmptyLineExpected, lineNumber);
        }
        if (lineInPage == 1 && line != pageHeader(page)) {
            return fail(TableTextFault::PageHeaderExpected, lineNumber);
        }
        if (lineInPage >= 2 && !readRow(line, codes)) {
            return fail(TableTextFault::BadRow, lineNumber);
        }
    }
    // A saved key file carries one more CR LF after the table; nothing may follow that.
    if (!rest.empty() && rest != LineEnd) {
        return fail(TableTextFault::TrailingText, TableTextLines + 1 + (rest.starts_with(LineEnd) ? 1 : 0));
    }

    check.groups = static_cast<int>(codes.size());
    std::sort(codes.begin(), codes.end());
    check.distinctGroups = static_cast<int>(std::unique(codes.begin(), codes.end()) - codes.begin());
    return check;
}

} // namespace vulo
