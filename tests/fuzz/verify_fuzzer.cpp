// libFuzzer harness for the key file check that `vulo-table --verify` runs on whatever a user hands it.
#include "generator/table_text.h"
#include "keyfile/key_file_layout.h"
#include "keyfile/messages.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const vulo::keyfile::KeyFileReading check = vulo::keyfile::readKeyFileText(text);
    // A verdict always holds together: a well-formed file has the whole table, a bad one names a line
    // that can exist in a key file, at most one past the table and its closing line end, in one line of
    // words.
    if (check.wellFormed()) {
        if (check.line != 0 || check.groups.size() != 5000 || check.distinctGroups < 1 ||
            check.distinctGroups > 5000) {
            std::abort();
        }
    } else if (check.line < 1 || check.line > vulo::TableTextLines + 2 || !check.groups.empty() ||
               check.found.size() > vulo::keyfile::FoundLimit) {
        std::abort();
    } else if (const std::string said = vulo::keyfile::layoutFaultText(check);
               said.empty() || said.find_first_of("\r\n\t") != std::string::npos || said.size() > 400) {
        std::abort();
    }
    return 0;
}
