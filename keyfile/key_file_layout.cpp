// Reading a key file's text line by line against the table's layout, collecting its groups on the way.
#include "keyfile/key_file_layout.h"

#include <algorithm>

namespace vulo::keyfile {
namespace {

bool isLetter(char c) {
    return c >= 'a' && c <= 'z';
}

// Ten groups of five letters with single spaces; the groups go to `groups` with their places.
bool readRow(std::string_view line, int page, int row, std::vector<PlacedGroup>& groups) {
    if (line.size() != RowLineLength) {
        return false;
    }
    for (std::size_t i = 0; i < line.size(); ++i) {
        const bool separator = i % (GroupLength + 1) == GroupLength;
        if (separator ? line[i] != ' ' : !isLetter(line[i])) {
            return false;
        }
    }
    for (int column = 1; column <= ColumnCount; ++column) {
        PlacedGroup group{{}, {page, row, column}};
        const std::size_t from = GroupOffsetInRow(column);
        std::copy_n(line.begin() + static_cast<std::ptrdiff_t>(from), GroupLength, group.letters.begin());
        groups.push_back(group);
    }
    return true;
}

// Splits off the next line. False when it has no proper CR LF, a stray CR or LF or the text stops
// mid-line; `line` is then what stands up to that point.
bool nextLine(std::string_view& rest, std::string_view& line) {
    const std::size_t end = rest.find_first_of("\r\n");
    line = rest.substr(0, end);
    if (end == std::string_view::npos || rest.substr(end, 2) != LineEnd) {
        return false;
    }
    rest.remove_prefix(end + 2);
    return true;
}

KeyFileReading faulty(LayoutFault fault, int line, std::string_view found, int expectedPage = 0) {
    KeyFileReading reading;
    reading.fault = fault;
    reading.line = line;
    reading.found = std::string(found.substr(0, FoundLimit));
    reading.expectedPage = expectedPage;
    return reading;
}

} // namespace

std::string keyFileText(std::string_view text) {
    std::string file;
    file.reserve(text.size() + LineEnd.size());
    file.append(text).append(LineEnd);
    return file;
}

KeyFileReading readKeyFileText(std::string_view text) {
    std::vector<PlacedGroup> groups;
    groups.reserve(GroupsPerTable);
    std::string_view rest = text;

    for (int index = 0; index < TableTextLines; ++index) {
        const int lineNumber = index + 1;
        if (rest.empty()) {
            return faulty(LayoutFault::MissingLines, lineNumber, {});
        }
        std::string_view line;
        if (!nextLine(rest, line)) {
            return faulty(LayoutFault::MissingLineEnd, lineNumber, line);
        }
        const int page = index / LinesPerPage + 1;
        const int lineInPage = index % LinesPerPage;
        if (lineInPage == 0 && !line.empty()) {
            return faulty(LayoutFault::EmptyLineExpected, lineNumber, line, page);
        }
        if (lineInPage == 1 && line != PageHeaderLine(page)) {
            return faulty(LayoutFault::PageHeaderExpected, lineNumber, line, page);
        }
        if (lineInPage >= FirstRowLineInPage &&
            !readRow(line, page, lineInPage - FirstRowLineInPage + 1, groups)) {
            return faulty(LayoutFault::BadRow, lineNumber, line);
        }
    }
    // A saved key file carries one more CR LF after the table; nothing may follow that.
    if (!rest.empty() && rest != LineEnd) {
        const bool emptyLineFirst = rest.starts_with(LineEnd);
        if (emptyLineFirst) {
            rest.remove_prefix(LineEnd.size());
        }
        return faulty(LayoutFault::TrailingText, TableTextLines + 1 + (emptyLineFirst ? 1 : 0),
                      rest.substr(0, rest.find_first_of("\r\n")));
    }

    KeyFileReading reading;
    const std::vector<PlacedGroup> sorted = sortedByGroup(groups);
    reading.repeats = repeatsAmongSorted(sorted);
    reading.distinctGroups = distinctAmongSorted(sorted);
    reading.groups = std::move(groups);
    return reading;
}

} // namespace vulo::keyfile
