// Windows' own error texts follow the language of the installation, not the program's, so none is used:
// a Windows error without a wording of the programs' own is named by its number.
#include "platform/error_text.h"

#include "platform/windows/system_error.h"

namespace vulo::platform {

std::string germanErrorText(int error) {
    if (error > windows::WindowsErrorBase) {
        return "Windows-Fehler " + std::to_string(error - windows::WindowsErrorBase);
    }
    return {};
}

} // namespace vulo::platform
