// The Windows console: the standard handles, the command line in UTF-16, and standard error shown as
// characters on a console and with CR LF line ends elsewhere.
#include "platform/console.h"

#include "platform/windows/system_error.h"

#include <windows.h>

#include <shellapi.h>

namespace vulo::platform {
namespace {

bool isConsole(HANDLE handle) {
    DWORD mode = 0;
    return ::GetConsoleMode(handle, &mode) != 0;
}

// Writes all of `bytes`; 0 or the error number.
int writeBytes(HANDLE handle, const char* bytes, DWORD size) {
    while (size > 0) {
        DWORD written = 0;
        if (!::WriteFile(handle, bytes, size, &written, nullptr)) {
            return windows::lastError();
        }
        bytes += written;
        size -= written;
    }
    return 0;
}

// The length of the longest start of `text`, at most `limit` bytes, that ends between two UTF-8 characters.
std::size_t wholeCharacters(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) {
        return text.size();
    }
    std::size_t length = limit;
    while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) {
        --length;
    }
    return length;
}

} // namespace

FileHandle standardHandle(StandardStream stream) {
    const DWORD which = stream == StandardStream::Input    ? STD_INPUT_HANDLE
                        : stream == StandardStream::Output ? STD_OUTPUT_HANDLE
                                                           : STD_ERROR_HANDLE;
    const HANDLE handle = ::GetStdHandle(which);
    return handle == nullptr ? NoFile : reinterpret_cast<FileHandle>(handle);
}

bool isTerminal(FileHandle file) {
    return isConsole(reinterpret_cast<HANDLE>(file));
}

// Windows reports a write to a handle opened for reading as a refusal of access, which is worded as
// such; there is no closed-but-readable case to tell apart.
bool openForReadingOnly(FileHandle) {
    return false;
}

std::vector<std::string> programArguments(int, char**) {
    int count = 0;
    wchar_t** arguments = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    std::vector<std::string> result;
    if (arguments == nullptr) {
        return result;
    }
    for (int i = 1; i < count; ++i) {
        result.push_back(windows::narrow(arguments[i]));
    }
    ::LocalFree(arguments);
    return result;
}

int writeErrorText(std::string_view text) noexcept {
    const HANDLE handle = ::GetStdHandle(STD_ERROR_HANDLE);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) {
        return EBADF;
    }
    constexpr std::size_t Piece = 256;
    if (isConsole(handle)) {
        wchar_t characters[Piece];
        while (!text.empty()) {
            const std::size_t length = wholeCharacters(text, Piece);
            const int count = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(length),
                                                    characters, static_cast<int>(Piece));
            DWORD written = 0;
            if (count <= 0 ||
                !::WriteConsoleW(handle, characters, static_cast<DWORD>(count), &written, nullptr)) {
                return windows::lastError();
            }
            text.remove_prefix(length);
        }
        return 0;
    }
    // A file or a pipe: each "\n" becomes CR LF, and one that already has its CR keeps it alone.
    char bytes[2 * Piece];
    std::size_t filled = 0;
    char previous = '\0';
    for (const char c : text) {
        if (c == '\n' && previous != '\r') {
            bytes[filled++] = '\r';
        }
        bytes[filled++] = c;
        previous = c;
        if (filled >= sizeof bytes - 2) {
            if (const int error = writeBytes(handle, bytes, static_cast<DWORD>(filled)); error != 0) {
                return error;
            }
            filled = 0;
        }
    }
    return writeBytes(handle, bytes, static_cast<DWORD>(filled));
}

} // namespace vulo::platform
