// Windows' error codes and UTF-16 names, turned into what the programs work with.
#include "platform/windows/system_error.h"

#include "platform/error_numbers.h"

#include <windows.h>

namespace vulo::platform::windows {
namespace {

// Turns Windows error codes into the error numbers of <cerrno> through a fixed table, and converts
// text between UTF-8 and UTF-16. A failed call's code goes from lastError through errorNumberOf to
// the caller, with unlisted codes moved into a range of their own. Both text conversions call
// Windows twice, first to measure and then to fill a string of that size.
struct Mapping {
    DWORD windowsError;
    int error;
};

// The errors the file steps, the console and the random source can meet, as the programs word them.
constexpr Mapping Mappings[] = {
    {ERROR_FILE_NOT_FOUND, ENOENT},
    {ERROR_PATH_NOT_FOUND, ENOENT},
    {ERROR_INVALID_DRIVE, ENOENT},
    {ERROR_BAD_NETPATH, ENOENT},
    {ERROR_BAD_NET_NAME, ENOENT},
    {ERROR_ACCESS_DENIED, EACCES},
    {ERROR_PRIVILEGE_NOT_HELD, EPERM},
    {ERROR_SHARING_VIOLATION, EBUSY},
    {ERROR_LOCK_VIOLATION, EBUSY},
    {ERROR_BUSY, EBUSY},
    {ERROR_USER_MAPPED_FILE, EBUSY},
    {ERROR_FILE_EXISTS, EEXIST},
    {ERROR_ALREADY_EXISTS, EEXIST},
    {ERROR_DISK_FULL, ENOSPC},
    {ERROR_HANDLE_DISK_FULL, ENOSPC},
    {1295 /* ERROR_DISK_QUOTA_EXCEEDED */, EDQUOT},
    {ERROR_WRITE_PROTECT, EROFS},
    {ERROR_FILENAME_EXCED_RANGE, ENAMETOOLONG},
    {ERROR_DIRECTORY, ENOTDIR},
    {ERROR_INVALID_NAME, EINVAL},
    {ERROR_BAD_PATHNAME, EINVAL},
    {ERROR_INVALID_PARAMETER, EINVAL},
    {ERROR_NOT_SAME_DEVICE, EXDEV},
    {ERROR_NOT_ENOUGH_MEMORY, ENOMEM},
    {ERROR_OUTOFMEMORY, ENOMEM},
    {ERROR_TOO_MANY_OPEN_FILES, EMFILE},
    {ERROR_NOT_SUPPORTED, EOPNOTSUPP},
    {ERROR_INVALID_FUNCTION, EOPNOTSUPP},
    {ERROR_CALL_NOT_IMPLEMENTED, ENOSYS},
    {ERROR_BROKEN_PIPE, EPIPE},
    {ERROR_NO_DATA, EPIPE},
    {ERROR_INVALID_HANDLE, EBADF},
    {ERROR_CRC, EIO},
    {ERROR_READ_FAULT, EIO},
    {ERROR_WRITE_FAULT, EIO},
    {ERROR_GEN_FAILURE, EIO},
    {ERROR_IO_DEVICE, EIO},
    {ERROR_NOT_READY, EIO},
    {ERROR_CANT_RESOLVE_FILENAME, ELOOP},
    {ERROR_NETNAME_DELETED, ESTALE},
    {ERROR_OPERATION_ABORTED, EINTR},
};

} // namespace

// Compares the whole code with each table entry in turn; two codes may share one number, so the
// way back is not unique.
int errorNumberOf(unsigned long windowsError) {
    for (const Mapping& mapping : Mappings) {
        if (mapping.windowsError == windowsError) {
            return mapping.error;
        }
    }
    // Keeps the low 16 bits: an unlisted 0x80070005 gives 100005, and 0 gives 100000, not 0.
    return WindowsErrorBase + static_cast<int>(windowsError & 0xFFFF);
}

// Call it straight after the failing call, since another Windows call may overwrite the thread's
// code.
int lastError() {
    return errorNumberOf(::GetLastError());
}

// Empty input returns early because Windows rejects a source length of 0.
std::wstring wide(std::string_view utf8) {
    if (utf8.empty()) {
        return {};
    }
    // With an explicit source length, no terminator is needed or counted: the two bytes of "ä"
    // give 1.
    const int length =
        ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring result(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), result.data(), length);
    return result;
}

// Mirrors wide, with lengths now counted in bytes: the single unit of "ä" gives 2.
std::string narrow(std::wstring_view utf16) {
    if (utf16.empty()) {
        return {};
    }
    // For CP_UTF8 the last two arguments must be null, or the call fails.
    const int length = ::WideCharToMultiByte(CP_UTF8, 0, utf16.data(), static_cast<int>(utf16.size()),
                                             nullptr, 0, nullptr, nullptr);
    std::string result(static_cast<std::size_t>(length), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, utf16.data(), static_cast<int>(utf16.size()), result.data(), length,
                          nullptr, nullptr);
    return result;
}

} // namespace vulo::platform::windows
