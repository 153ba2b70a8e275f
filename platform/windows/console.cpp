// The Windows console: the standard handles, the command line in UTF-16, standard output and error shown
// as characters on a console, standard output byte for byte elsewhere and standard error with CR LF line
// ends elsewhere.
#include "platform/console.h"

#include "platform/file_system.h"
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

// The length of the longest start of `text`, at most `limit` bytes, that ends between two UTF-8 characters;
// `limit` where no character starts in its last three bytes, which is no UTF-8 anyway.
std::size_t wholeCharacters(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) {
        return text.size();
    }
    std::size_t length = limit;
    while (length > limit - 3 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) {
        --length;
    }
    return (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80 ? limit : length;
}

// Shows UTF-8 `text` on the console `handle` as characters, a piece of at most `capacity` bytes at a time
// through `characters`, which holds `capacity` UTF-16 units: no piece needs more units than it has bytes.
// A byte that is no UTF-8 shows as U+FFFD. Allocates nothing; 0 or the error number.
int writeCharacters(HANDLE handle, std::string_view text, wchar_t* characters, std::size_t capacity) {
    while (!text.empty()) {
        const std::size_t length = wholeCharacters(text, capacity);
        const int count = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(length), characters,
                                                static_cast<int>(capacity));
        if (count <= 0) {
            return windows::lastError();
        }
        for (int shown = 0; shown < count;) {
            DWORD written = 0;
            if (!::WriteConsoleW(handle, characters + shown, static_cast<DWORD>(count - shown), &written,
                                 nullptr) ||
                written == 0) {
                return windows::lastError();
            }
            shown += static_cast<int>(written);
        }
        text.remove_prefix(length);
    }
    return 0;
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

// A console gets characters; a file or a pipe the bytes, as on Linux, which a reader compares or a program
// reads on: no code page would hold every character, and the bytes would differ from Linux's.
int writeOutputText(FileHandle file, std::string_view text) {
    const HANDLE handle = reinterpret_cast<HANDLE>(file);
    if (isConsole(handle)) {
        constexpr std::size_t Piece = 4096;
        wchar_t characters[Piece];
        return writeCharacters(handle, text, characters, Piece);
    }
    return hostFileSystem().writeAll(file, text);
}

int writeErrorText(std::string_view text) noexcept {
    const HANDLE handle = ::GetStdHandle(STD_ERROR_HANDLE);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) {
        return EBADF;
    }
    constexpr std::size_t Piece = 256;
    if (isConsole(handle)) {
        wchar_t characters[Piece];
        return writeCharacters(handle, text, characters, Piece);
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
