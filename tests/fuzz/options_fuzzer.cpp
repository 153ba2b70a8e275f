// libFuzzer harness for vulo-table's command line: the input is the argument list, split at NUL bytes.
#include "cli/options.h"
#include "keyfile/messages.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

// True when `text` is UTF-8 without any control character, as a one-line message must be.
bool printableUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // A line end or tab fails here too, which is what holds the text to one line.
        if (lead < 0x20 || lead == 0x7F) {
            return false;
        }
        // The lead byte tells how many bytes the character takes: 0xC3 gives 2, so 0xC3 0xBC
        // passes as one character. Bytes 0x80 to 0xC1 give 0, as none of them can begin a valid
        // character.
        const std::size_t length = lead < 0x80    ? 1
                                   : lead >= 0xF0 ? 4
                                   : lead >= 0xE0 ? 3
                                   : lead >= 0xC2 ? 2
                                                  : 0;
        // A character cut short by the end of the text is refused before the loop below could read
        // past it.
        if (length == 0 || i + length > text.size()) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
                return false;
            }
        }
        i += length;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> arguments;
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    // Bytes "a", NUL, NUL, "b" give three arguments, the middle one empty; a NUL at the very end
    // adds none. Whatever follows the 64th argument is ignored.
    while (!rest.empty() && arguments.size() < 64) {
        const std::size_t end = rest.find('\0');
        arguments.emplace_back(rest.substr(0, end));
        // Without the npos case, end + 1 would wrap to 0 and the last argument would be taken
        // again until the limit.
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    }

    const vulo::cli::ParseResult parsed = vulo::cli::parseOptions(arguments);
    if (!parsed.options) {
        // Whatever the arguments were, the complaint is one readable line.
        if (parsed.error.empty() || !printableUtf8(parsed.error) || parsed.error.size() > 1000) {
            // Aborting is how a harness reports a broken rule to libFuzzer, which then keeps the
            // input.
            std::abort();
        }
    } else if (parsed.options->force && !parsed.options->outputPath) {
        std::abort();
    } else if (parsed.options->outputPath &&
               (parsed.options->outputPath->empty() || *parsed.options->outputPath == "-" ||
                parsed.options->outputPath->starts_with("--"))) {
        std::abort();
    }
    // Quoting is checked on the raw arguments even when parsing succeeded, since they may hold
    // control bytes or broken UTF-8.
    for (const std::string& argument : arguments) {
        const std::string shown = vulo::keyfile::quote(argument);
        if (!printableUtf8(shown) || shown.size() > 300) {
            std::abort();
        }
    }
    return 0;
}
