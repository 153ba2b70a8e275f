// Windows-1252, the code page of key files: text to bytes, naming the first character the code page lacks,
// and bytes back to text, so that both programs show a line of a key file alike.
#pragma once

// Qt built with ICU offers the code page too, but it only says that some character failed, not which; the
// window's save message names it with its line. The two also differ in five bytes: the code page defines
// no characters at 0x81, 0x8D, 0x8F, 0x90 and 0x9D, and ICU passes the invisible controls U+0081, U+008D,
// U+008F, U+0090 and U+009D through to them. This encoder refuses them like any other character the code
// page lacks: only a paste brings one into the window's pane, and the user is better told where it stands
// than handed a key file with a control character in it.

#include <cstddef>
#include <string>
#include <string_view>

namespace vulo::keyfile {

struct Windows1252Encoding {
    std::string bytes;
    std::ptrdiff_t badIndex = -1; // UTF-16 index of the first character the code page lacks, -1 when none

    bool ok() const { return badIndex < 0; }
};

// UTF-16 text (as the window holds it) to the code page; nothing but badIndex when a character has no byte.
Windows1252Encoding encodeWindows1252(std::u16string_view text);

// What becomes of the five bytes the code page leaves undefined when bytes are read back as text.
enum class UndefinedBytes {
    Replaced, // U+FFFD, for text to show or edit
    Kept,     // the raw byte, which is no UTF-8, so that quote() shows it as \xNN
};

// Bytes of a key file as UTF-8 text.
std::string decodeWindows1252(std::string_view bytes, UndefinedBytes undefined = UndefinedBytes::Replaced);

} // namespace vulo::keyfile
