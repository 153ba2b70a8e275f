// The C library's German error texts, asked in a German locale of their own.
#include "platform/error_text.h"

#include <cstring>
#include <locale.h>

namespace vulo::platform {

// The text comes through the locale's message catalogue and is converted to the character set of the
// locale it is asked in: a locale made for messages alone has the "C" locale's ASCII, which turns every
// "ü" into "?". So the German locale is asked for its characters too.
std::string germanErrorText(int error) {
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_AT.UTF-8", "de_CH.UTF-8"}) {
        const locale_t german = ::newlocale(LC_MESSAGES_MASK | LC_CTYPE_MASK, name, locale_t(0));
        if (german == locale_t(0)) {
            continue;
        }
        std::string translated = ::strerror_l(error, german);
        ::freelocale(german);
        const locale_t plain = ::newlocale(LC_MESSAGES_MASK, "C", locale_t(0));
        const std::string untranslated = plain != locale_t(0) ? ::strerror_l(error, plain) : std::string();
        if (plain != locale_t(0)) {
            ::freelocale(plain);
        }
        return translated != untranslated ? translated : std::string();
    }
    return {};
}

} // namespace vulo::platform
