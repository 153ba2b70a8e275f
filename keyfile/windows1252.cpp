// Windows-1252: Latin-1 except for the printable characters it puts at 0x80..0x9F.
#include "keyfile/windows1252.h"

namespace vulo::keyfile {

namespace {

// Code points of 0x80..0x9F; 0 marks the five bytes the code page leaves undefined, which nothing
// encodes to.
constexpr char16_t HighControlRange[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                           0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                           0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                           0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

constexpr char16_t ReplacementCharacter = 0xFFFD;

// Gives the byte for one UTF-16 unit, or -1. The controls U+0080..U+009F miss the first test and
// are not in the table, so they are refused; U+20AC is found at index 0 and becomes 0x80.
int byteFor(char16_t unit) {
    if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF)) {
        return unit;
    }
    for (int i = 0; i < 32; ++i) {
        if (HighControlRange[i] != 0 && HighControlRange[i] == unit) {
            return 0x80 + i;
        }
    }
    return -1;
}

// Every character of the code page lies in the Basic Multilingual Plane, so three bytes at most.
void appendUtf8(std::string& text, char16_t unit) {
    // U+00E4 takes the two-byte branch and becomes C3 A4; U+20AC takes the last one and becomes E2
    // 82 AC.
    if (unit < 0x80) {
        text += static_cast<char>(unit);
    } else if (unit < 0x800) {
        text += static_cast<char>(0xC0 | (unit >> 6));
        text += static_cast<char>(0x80 | (unit & 0x3F));
    } else {
        text += static_cast<char>(0xE0 | (unit >> 12));
        text += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (unit & 0x3F));
    }
}

} // namespace

Windows1252Encoding encodeWindows1252(std::u16string_view text) {
    Windows1252Encoding result;
    result.bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const int byte = byteFor(text[i]);
        if (byte < 0) {
            // Drops what was encoded so far, so that no caller takes it for the whole text. A
            // character outside the Basic Multilingual Plane ends here at the first half of its
            // surrogate pair.
            result.bytes.clear();
            result.badIndex = static_cast<std::ptrdiff_t>(i);
            return result;
        }
        result.bytes += static_cast<char>(byte);
    }
    return result;
}

std::string decodeWindows1252(std::string_view bytes, UndefinedBytes undefined) {
    std::string text;
    text.reserve(bytes.size());
    for (const char c : bytes) {
        // char may be signed; without the cast, bytes from 0x80 up could be negative and miss the
        // range test.
        const auto byte = static_cast<unsigned char>(c);
        const bool high = byte >= 0x80 && byte < 0xA0;
        const char16_t unit = high ? HighControlRange[byte - 0x80] : char16_t(byte);
        // A unit of 0 marks a gap just within the high range; a NUL byte gives 0 as well and is
        // decoded like other ASCII.
        if (high && unit == 0) {
            if (undefined == UndefinedBytes::Kept) {
                text += c;
            } else {
                appendUtf8(text, ReplacementCharacter);
            }
            continue;
        }
        appendUtf8(text, unit);
    }
    return text;
}

} // namespace vulo::keyfile
