// What the Windows tests share: a folder of their own under the temporary folder, and files in it by UTF-8
// names, made and read through the system's wide calls.
#pragma once

#include "platform/windows/system_error.h"

#include <windows.h>

#include <string>
#include <vector>

namespace vulo::test {

using platform::windows::narrow;
using platform::windows::wide;

// A fresh folder under the temporary folder, removed with what is in it afterwards.
class WindowsFolder {
public:
    WindowsFolder() {
        wchar_t temporary[MAX_PATH + 1];
        ::GetTempPathW(MAX_PATH + 1, temporary);
        for (unsigned attempt = 0;; ++attempt) {
            const std::wstring candidate = std::wstring(temporary) + L"vulo-test-" +
                                           std::to_wstring(::GetCurrentProcessId()) + L"-" +
                                           std::to_wstring(attempt);
            if (::CreateDirectoryW(candidate.c_str(), nullptr)) {
                m_path = narrow(candidate);
                return;
            }
        }
    }
    ~WindowsFolder() { removeAll(wide(m_path)); }
    WindowsFolder(const WindowsFolder&) = delete;
    WindowsFolder& operator=(const WindowsFolder&) = delete;

    const std::string& path() const { return m_path; }
    std::string file(const std::string& name) const { return m_path + "\\" + name; }

    // Every name in the folder, hidden ones too, sorted as Windows lists them.
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        WIN32_FIND_DATAW found{};
        const HANDLE search = ::FindFirstFileW(wide(m_path + "\\*").c_str(), &found);
        if (search == INVALID_HANDLE_VALUE) {
            return names;
        }
        do {
            const std::wstring name = found.cFileName;
            if (name != L"." && name != L"..") {
                names.push_back(narrow(name));
            }
        } while (::FindNextFileW(search, &found));
        ::FindClose(search);
        return names;
    }

private:
    static void removeAll(const std::wstring& folder) {
        WIN32_FIND_DATAW found{};
        const HANDLE search = ::FindFirstFileW((folder + L"\\*").c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            do {
                const std::wstring name = found.cFileName;
                if (name == L"." || name == L"..") {
                    continue;
                }
                const std::wstring path = folder + L"\\" + name;
                ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
                if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
                    (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
                    removeAll(path);
                } else if (!::DeleteFileW(path.c_str())) {
                    ::RemoveDirectoryW(path.c_str());
                }
            } while (::FindNextFileW(search, &found));
            ::FindClose(search);
        }
        ::RemoveDirectoryW(folder.c_str());
    }

    std::string m_path;
};

// Wine stands in for Windows here; what it does not keep as Windows does is skipped under it, saying why.
inline bool underWine() {
    const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

// A symbolic link at `link` to `target`; false where none could be made (wine 8 says it made one and
// makes none).
inline bool makeSymbolicLink(const std::string& link, const std::string& target) {
    return ::CreateSymbolicLinkW(wide(link).c_str(), wide(target).c_str(), 0) &&
           ::GetFileAttributesW(wide(link).c_str()) != INVALID_FILE_ATTRIBUTES;
}

inline void writeWindowsFile(const std::string& path, const std::string& bytes) {
    const HANDLE file = ::CreateFileW(wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    ::CloseHandle(file);
}

// The bytes of a file, or "<missing>".
inline std::string windowsContentOf(const std::string& path) {
    const HANDLE file = ::CreateFileW(wide(path).c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return "<missing>";
    }
    std::string bytes;
    char buffer[4096];
    DWORD read = 0;
    while (::ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0) {
        bytes.append(buffer, read);
    }
    ::CloseHandle(file);
    return bytes;
}

} // namespace vulo::test
