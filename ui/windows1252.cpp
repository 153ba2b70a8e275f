// Windows-1252: Latin-1 except for the printable characters it puts at 0x80..0x9F.
#include "ui/windows1252.h"

namespace vulo::ui {

namespace {

// Code points of 0x80..0x9F; 0 marks the five bytes the code page leaves undefined, which nothing
// encodes to (see windows1252.h).
constexpr char16_t HighControlRange[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                           0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                           0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                           0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Gives the byte 0 to 255, or -1 where there is none. U+20AC stands at index 0 and gives 0x80,
// U+0178 at 31 gives 0x9F; U+0081 matches no entry and gives -1.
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

} // namespace

// Works on UTF-16 units, one byte each. A character beyond U+FFFF fails at its first surrogate, so
// badIndex points to where it begins.
Windows1252Result encodeWindows1252(const QString& text) {
    Windows1252Result result;
    result.bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int byte = byteFor(text.at(i).unicode());
        if (byte < 0) {
            // A failed result carries no half-encoded text.
            result.bytes.clear();
            result.badIndex = i;
            return result;
        }
        result.bytes.append(static_cast<char>(byte));
    }
    return result;
}

QString decodeWindows1252(QByteArrayView bytes) {
    QString text;
    text.reserve(bytes.size());
    for (const char c : bytes) {
        // char may be signed: without the cast, 0x80 would be negative and miss the range test
        // below.
        const auto byte = static_cast<unsigned char>(c);
        const bool high = byte >= 0x80 && byte < 0xA0;
        const char16_t unit = high ? HighControlRange[byte - 0x80] : char16_t(byte);
        // Testing `high` too keeps a real zero byte as U+0000; only an undefined byte is replaced.
        text.append(QChar(high && unit == 0 ? char16_t(QChar::ReplacementCharacter) : unit));
    }
    return text;
}

} // namespace vulo::ui
