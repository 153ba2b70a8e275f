// The Windows file system. Windows has no unnamed files, no exchange of two names and no steps relative to
// an open folder; what it has instead is a handle that keeps a file or folder from being renamed or
// removed while it is open: the held folder is opened so, and so is the file a replace looks at, from the
// look until it has been renamed out of the way.
#include "platform/file_system.h"

#include "platform/error_numbers.h"
#include "platform/windows/system_error.h"

#include <windows.h>

#include <aclapi.h>
#include <sddl.h>

#include <algorithm>
#include <cwctype>
#include <vector>

namespace vulo::platform {
namespace {

using windows::lastError;
using windows::narrow;
using windows::wide;

HANDLE handleOf(FileHandle file) {
    return reinterpret_cast<HANDLE>(file);
}

FileHandle fileOf(HANDLE handle) {
    return reinterpret_cast<FileHandle>(handle);
}

// CON, PRN, AUX, NUL, COM1 to COM9 and LPT1 to LPT9 name devices in every folder, with any extension and
// trailing spaces or dots: "nul.txt " opens the null device.
bool isReservedDeviceName(const std::string& name) {
    std::string stem = name.substr(0, name.find('.'));
    while (!stem.empty() && (stem.back() == ' ' || stem.back() == '.')) {
        stem.pop_back();
    }
    std::transform(stem.begin(), stem.end(), stem.begin(),
                   [](char c) { return static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c); });
    if (stem == "CON" || stem == "PRN" || stem == "AUX" || stem == "NUL" || stem == "CONIN$" ||
        stem == "CONOUT$") {
        return true;
    }
    return stem.size() == 4 && (stem.starts_with("COM") || stem.starts_with("LPT")) && stem[3] >= '1' &&
           stem[3] <= '9';
}

const FileFacts ReservedDevice{0, FileKind::Device, {}};

FileFacts factsOfHandle(HANDLE handle) {
    const DWORD type = ::GetFileType(handle);
    if (type == FILE_TYPE_CHAR) {
        return {0, FileKind::Device, {}};
    }
    if (type == FILE_TYPE_PIPE) {
        return {0, FileKind::Fifo, {}};
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(handle, &info)) {
        return {lastError(), FileKind::None, {}};
    }
    const FileIdentity identity{info.dwVolumeSerialNumber,
                                (std::uint64_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
    FileKind kind = FileKind::Other;
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        kind = FileKind::SymbolicLink;
    } else if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        kind = FileKind::Folder;
    } else if (type == FILE_TYPE_DISK) {
        kind = FileKind::Regular;
    }
    return {0, kind, identity};
}

// Opens what stands at `path` to look at it; with `itself`, a link or junction rather than what it leads to.
FileFacts lookAtPath(const std::string& path, bool itself) {
    if (isReservedDeviceName(lastNameOf(path))) {
        return ReservedDevice;
    }
    const DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (itself ? FILE_FLAG_OPEN_REPARSE_POINT : 0);
    const HANDLE handle = ::CreateFileW(wide(path).c_str(), FILE_READ_ATTRIBUTES,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                        OPEN_EXISTING, flags, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return {lastError(), FileKind::None, {}};
    }
    const FileFacts facts = factsOfHandle(handle);
    ::CloseHandle(handle);
    return facts;
}

// An access list that lets the current user, and no one else, do anything with the file: what mode 0600
// is on Linux. Inherited entries are shut out.
class OwnerOnlyAccess {
public:
    OwnerOnlyAccess() {
        HANDLE token = nullptr;
        if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) {
            m_error = lastError();
            return;
        }
        DWORD size = 0;
        ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
        m_user.resize(size);
        if (!::GetTokenInformation(token, TokenUser, m_user.data(), size, &size)) {
            m_error = lastError();
            ::CloseHandle(token);
            return;
        }
        ::CloseHandle(token);
        PSID user = reinterpret_cast<TOKEN_USER*>(m_user.data())->User.Sid;
        EXPLICIT_ACCESSW access{};
        access.grfAccessPermissions = GENERIC_ALL;
        access.grfAccessMode = SET_ACCESS;
        access.grfInheritance = NO_INHERITANCE;
        access.Trustee.TrusteeForm = TRUSTEE_IS_SID;
        access.Trustee.TrusteeType = TRUSTEE_IS_USER;
        access.Trustee.ptstrName = static_cast<LPWSTR>(user);
        if (const DWORD error = ::SetEntriesInAclW(1, &access, nullptr, &m_list); error != ERROR_SUCCESS) {
            m_error = windows::errorNumberOf(error);
            return;
        }
        ::InitializeSecurityDescriptor(&m_descriptor, SECURITY_DESCRIPTOR_REVISION);
        ::SetSecurityDescriptorDacl(&m_descriptor, TRUE, m_list, FALSE);
        ::SetSecurityDescriptorControl(&m_descriptor, SE_DACL_PROTECTED, SE_DACL_PROTECTED);
        m_attributes = {sizeof m_attributes, &m_descriptor, FALSE};
    }
    ~OwnerOnlyAccess() {
        if (m_list != nullptr) {
            ::LocalFree(m_list);
        }
    }
    OwnerOnlyAccess(const OwnerOnlyAccess&) = delete;
    OwnerOnlyAccess& operator=(const OwnerOnlyAccess&) = delete;

    int error() const { return m_error; }
    PSID user() { return reinterpret_cast<TOKEN_USER*>(m_user.data())->User.Sid; }
    SECURITY_ATTRIBUTES* attributes() { return m_error == 0 ? &m_attributes : nullptr; }
    SECURITY_DESCRIPTOR* descriptor() { return &m_descriptor; }
    PACL list() const { return m_list; }

private:
    int m_error = 0;
    std::vector<unsigned char> m_user;
    PACL m_list = nullptr;
    SECURITY_DESCRIPTOR m_descriptor{};
    SECURITY_ATTRIBUTES m_attributes{};
};

// Renames the open file `handle` to `path` in one step on the handle itself, so that it is this file,
// whatever has its name meanwhile, that moves; an existing `path` is never replaced.
int renameByHandle(HANDLE handle, const std::wstring& path) {
    std::vector<unsigned char> buffer(sizeof(FILE_RENAME_INFO) + path.size() * sizeof(wchar_t));
    auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    rename->ReplaceIfExists = FALSE;
    rename->RootDirectory = nullptr;
    rename->FileNameLength = static_cast<DWORD>(path.size() * sizeof(wchar_t));
    std::copy(path.begin(), path.end(), rename->FileName);
    return ::SetFileInformationByHandle(handle, FileRenameInfo, rename, static_cast<DWORD>(buffer.size()))
               ? 0
               : lastError();
}

// Whether the kernel object `object` belongs to `user`.
bool ownedBy(HANDLE object, PSID user) {
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (::GetSecurityInfo(object, SE_KERNEL_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr,
                          nullptr, &descriptor) != ERROR_SUCCESS) {
        return false;
    }
    const bool owned = owner != nullptr && ::EqualSid(owner, user);
    ::LocalFree(descriptor);
    return owned;
}

// The full path of `path`, which a rename by handle needs.
std::wstring fullPath(const std::wstring& path) {
    const DWORD length = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    std::wstring full(length, L'\0');
    const DWORD written = ::GetFullPathNameW(path.c_str(), length, full.data(), nullptr);
    full.resize(written);
    return full;
}

class WindowsFileSystem final : public FileSystem {
public:
    FileFacts look(const std::string& path) override { return lookAtPath(path, true); }

    FileFacts lookThrough(const std::string& path) override { return lookAtPath(path, false); }

    FileFacts lookAtOpen(FileHandle file) override { return factsOfHandle(handleOf(file)); }

    // Without FILE_SHARE_DELETE: while it is held, no one can rename, move or remove the folder, so its
    // path leads to it for every step. Found through links once, as the user named it.
    int holdFolder(const std::string& path, Folder& folder) override {
        folder.path = path;
        folder.lock = NoFile;
        const auto open = [&](DWORD access) {
            return ::CreateFileW(wide(path).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        };
        HANDLE handle = open(FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES);
        // A folder that may be written but not listed (a drop box) is held all the same: what keeps it
        // from being moved is the share mode, not the access.
        if (handle == INVALID_HANDLE_VALUE && ::GetLastError() == ERROR_ACCESS_DENIED) {
            handle = open(FILE_READ_ATTRIBUTES);
        }
        if (handle == INVALID_HANDLE_VALUE) {
            folder.handle = NoFile;
            return lastError();
        }
        const FileFacts facts = factsOfHandle(handle);
        if (facts.error != 0 || facts.kind != FileKind::Folder) {
            ::CloseHandle(handle);
            folder.handle = NoFile;
            return facts.error != 0 ? facts.error : ENOTDIR;
        }
        folder.handle = fileOf(handle);
        folder.identity = facts.identity;
        return 0;
    }

    void releaseFolder(Folder& folder) override {
        if (folder.lock != NoFile) {
            // A mutex is released by the thread that took it, which is the one that writes.
            ::ReleaseMutex(handleOf(folder.lock));
            ::CloseHandle(handleOf(folder.lock));
            folder.lock = NoFile;
        }
        if (folder.handle == NoFile) {
            return;
        }
        ::CloseHandle(handleOf(folder.handle));
        folder.handle = NoFile;
    }

    // A folder has no lock of its own on Windows; a mutex named after the user and the folder's identity
    // is one, shared by the user's processes in the session. Any process may make a mutex of any name
    // first, so only one that this user owns is taken for a lock: one made by another user (who could
    // otherwise hold every save of this user for 30 seconds) cannot be a save of this user's, and the save
    // goes on without turns (ENOLCK), as the checks in the step that replaces allow.
    int tryLockFolder(Folder& folder) override {
        if (folder.lock != NoFile) {
            return 0;
        }
        OwnerOnlyAccess access;
        wchar_t* sid = nullptr;
        if (access.error() != 0 || !::ConvertSidToStringSidW(access.user(), &sid)) {
            return ENOLCK;
        }
        const std::wstring name = L"Local\\vulo-key-folder-" + std::wstring(sid) + L"-" +
                                  std::to_wstring(folder.identity.device) + L"-" +
                                  std::to_wstring(folder.identity.inode);
        ::LocalFree(sid);
        SECURITY_DESCRIPTOR owned = *access.descriptor();
        ::SetSecurityDescriptorOwner(&owned, access.user(), FALSE);
        SECURITY_ATTRIBUTES attributes{sizeof attributes, &owned, FALSE};
        const HANDLE mutex = ::CreateMutexW(&attributes, FALSE, name.c_str());
        if (mutex == nullptr) {
            return ENOLCK; // another user's object of that name, which this user may not even open
        }
        if (::GetLastError() == ERROR_ALREADY_EXISTS && !ownedBy(mutex, access.user())) {
            ::CloseHandle(mutex);
            return ENOLCK;
        }
        const DWORD waited = ::WaitForSingleObject(mutex, 0);
        if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
            const int error = waited == WAIT_TIMEOUT ? EWOULDBLOCK : lastError();
            ::CloseHandle(mutex);
            return error;
        }
        folder.lock = fileOf(mutex);
        return 0;
    }

    FileFacts lookIn(const Folder& folder, const std::string& name) override {
        return lookAtPath(pathIn(folder.path, name), true);
    }

    ReplaceFacts replaceFactsIn(const Folder& folder, const std::string& name) override {
        ReplaceFacts facts;
        const DWORD attributes = ::GetFileAttributesW(wide(pathIn(folder.path, name)).c_str());
        facts.readOnlyFile =
            attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
        return facts;
    }

    bool isAppendOnly(const Folder&) override { return false; }

    // A new name is on disk with MOVEFILE_WRITE_THROUGH; a folder cannot be flushed.
    void syncFolder(const Folder&, FileHandle) override {}

    int openUnnamedIn(const Folder&, FileHandle& file) override {
        file = NoFile;
        return EOPNOTSUPP;
    }

    int createNewIn(const Folder& folder, const std::string& name, FileHandle& file) override {
        file = NoFile;
        OwnerOnlyAccess access;
        if (access.error() != 0) {
            return access.error();
        }
        // CREATE_NEW refuses any name that is taken, a link or a junction included.
        const HANDLE handle =
            ::CreateFileW(wide(pathIn(folder.path, name)).c_str(), GENERIC_WRITE | WRITE_DAC, FILE_SHARE_READ,
                          access.attributes(), CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            return lastError();
        }
        file = fileOf(handle);
        return 0;
    }

    int makeOwnerOnly(FileHandle file) override {
        OwnerOnlyAccess access;
        if (access.error() != 0) {
            return access.error();
        }
        const DWORD error = ::SetSecurityInfo(handleOf(file), SE_FILE_OBJECT,
                                              DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                                              nullptr, nullptr, access.list(), nullptr);
        return error == ERROR_SUCCESS ? 0 : windows::errorNumberOf(error);
    }

    int writeAll(FileHandle file, std::string_view bytes) override {
        while (!bytes.empty()) {
            const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1U << 30));
            DWORD written = 0;
            if (!::WriteFile(handleOf(file), bytes.data(), chunk, &written, nullptr)) {
                return lastError();
            }
            bytes.remove_prefix(written);
        }
        return 0;
    }

    int syncFile(FileHandle file) override { return ::FlushFileBuffers(handleOf(file)) ? 0 : lastError(); }

    int closeFile(FileHandle file) override { return ::CloseHandle(handleOf(file)) ? 0 : lastError(); }

    int linkOpenFileIn(FileHandle, const Folder&, const std::string&) override { return EOPNOTSUPP; }

    int linkNameIn(const Folder& folder, const std::string& existing, const std::string& name) override {
        if (isReservedDeviceName(name)) {
            return EEXIST;
        }
        return ::CreateHardLinkW(wide(pathIn(folder.path, name)).c_str(),
                                 wide(pathIn(folder.path, existing)).c_str(), nullptr)
                   ? 0
                   : lastError();
    }

    int exchangeIn(const Folder&, const std::string&, const std::string&) override { return EOPNOTSUPP; }

    int renameWithoutReplacingIn(const Folder& folder, const std::string& from,
                                 const std::string& to) override {
        if (isReservedDeviceName(to)) {
            return EEXIST;
        }
        return ::MoveFileExW(wide(pathIn(folder.path, from)).c_str(), wide(pathIn(folder.path, to)).c_str(),
                             MOVEFILE_WRITE_THROUGH)
                   ? 0
                   : lastError();
    }

    // What stands at `to` is opened without FILE_SHARE_DELETE and looked at through that handle: until it
    // is closed, nobody else can rename or remove it. Agreed to, it is renamed aside by the handle, the new
    // file takes the free name without replacing anything, and the old one is removed by the handle.
    int renameOverCheckedIn(const Folder& folder, const std::string& from, const std::string& to,
                            const std::function<bool(const FileFacts&)>& allow, FileFacts& found,
                            bool& refused) override {
        const std::wstring fromPath = wide(pathIn(folder.path, from));
        const std::wstring toPath = wide(pathIn(folder.path, to));
        refused = false;
        if (isReservedDeviceName(to)) {
            found = ReservedDevice;
            refused = !allow(found);
            return refused ? 0 : EEXIST;
        }
        const HANDLE old =
            ::CreateFileW(toPath.c_str(), DELETE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES,
                          FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                          FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (old == INVALID_HANDLE_VALUE) {
            const int error = lastError();
            if (error != ENOENT) {
                return error;
            }
            found = {ENOENT, FileKind::None, {}};
            refused = !allow(found);
            if (refused) {
                return 0;
            }
            return ::MoveFileExW(fromPath.c_str(), toPath.c_str(), MOVEFILE_WRITE_THROUGH) ? 0 : lastError();
        }
        found = factsOfHandle(old);
        refused = !allow(found);
        if (refused) {
            ::CloseHandle(old);
            return 0;
        }
        const std::wstring aside = fullPath(wide(pathIn(folder.path, from + "-old")));
        if (const int error = renameByHandle(old, aside); error != 0) {
            ::CloseHandle(old);
            return error;
        }
        if (!::MoveFileExW(fromPath.c_str(), toPath.c_str(), MOVEFILE_WRITE_THROUGH)) {
            const int error = lastError();
            renameByHandle(old, fullPath(toPath)); // back, unless something took the name meanwhile
            ::CloseHandle(old);
            return error;
        }
        // A read-only file cannot be removed; it was agreed to, so the attribute goes with it.
        FILE_BASIC_INFO basic{};
        basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
        ::SetFileInformationByHandle(old, FileBasicInfo, &basic, sizeof basic);
        FILE_DISPOSITION_INFO disposition{TRUE};
        ::SetFileInformationByHandle(old, FileDispositionInfo, &disposition, sizeof disposition);
        ::CloseHandle(old);
        return 0;
    }

    int removeIn(const Folder& folder, const std::string& name) override {
        if (isReservedDeviceName(name)) {
            return EPERM;
        }
        return ::DeleteFileW(wide(pathIn(folder.path, name)).c_str()) ? 0 : lastError();
    }

    // A device, a pipe or a folder is opened too, without reading from it, so that its kind can be told:
    // opening waits for none of them.
    int openToRead(const std::string& path, FileHandle& file) override {
        const HANDLE handle = ::CreateFileW(wide(path).c_str(), GENERIC_READ,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            file = NoFile;
            return lastError();
        }
        file = fileOf(handle);
        return 0;
    }

    int readSome(FileHandle file, char* buffer, std::size_t size, std::size_t& got) override {
        got = 0;
        DWORD read = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1U << 30));
        if (!::ReadFile(handleOf(file), buffer, chunk, &read, nullptr)) {
            const DWORD error = ::GetLastError();
            // The writer of a pipe has closed it: the end, as on Linux.
            return error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF ? 0
                                                                           : windows::errorNumberOf(error);
        }
        got = read;
        return 0;
    }
};

} // namespace

FileSystem& hostFileSystem() {
    static WindowsFileSystem system;
    return system;
}

std::string windows::ownerOnlyAccessText() {
    OwnerOnlyAccess access;
    wchar_t* text = nullptr;
    if (access.error() != 0 ||
        !::ConvertSecurityDescriptorToStringSecurityDescriptorW(access.descriptor(), SDDL_REVISION_1,
                                                                DACL_SECURITY_INFORMATION, &text, nullptr)) {
        return {};
    }
    const std::string result = narrow(text);
    ::LocalFree(text);
    return result;
}

} // namespace vulo::platform
