// libFuzzer harness for the key file check that `vulo-table --verify` runs on whatever a user hands it.
#include "table_text.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const vulo::TableTextCheck check = vulo::VerifyTableText(text);
    // A verdict always holds together: a well-formed file has the whole table, a bad one names a line
    // that can exist in a key file, at most one past the table and its closing line end.
    if (check.wellFormed()) {
        if (check.line != 0 || check.groups != 5000 || check.distinctGroups < 1 ||
            check.distinctGroups > 5000) {
            std::abort();
        }
    } else if (check.line < 1 || check.line > vulo::TableTextLines + 2) {
        std::abort();
    }
    return 0;
}
