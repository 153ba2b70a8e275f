// The Windows file system door: paths as Windows writes them, what stands at a name (devices by their
// reserved names, links and junctions as links), which file is which, owner-only access lists, and
// Windows' errors in the programs' German words.
#include "keyfile/messages.h"
#include "platform/file_system.h"
#include "tests/windows/windows_test_support.h"

#include <gtest/gtest.h>

#include <aclapi.h>
#include <sddl.h>

#include <cerrno>
#include <ostream>
#include <vector>

namespace {

using namespace vulo;
using platform::FileKind;
using test::WindowsFolder;

// --- Paths --------------------------------------------------------------------------------------------

struct PathCase {
    // The path as a user may write it, then the two parts expected from it.
    const char* path;
    const char* folder;
    const char* name;
};

// Separators stay as they were written, and the one between folder and name is dropped except at a
// root. "C:\\key.VUL" has to keep "C:\\", because "C:" alone means the current folder of that
// drive; the root of a network share keeps its backslash likewise.
const PathCase PathCases[] = {
    {"key.VUL", ".", "key.VUL"},
    {"C:\\Schlüssel\\key.VUL", "C:\\Schlüssel", "key.VUL"},
    {"C:/keys/key.VUL", "C:/keys", "key.VUL"},
    {"C:\\key.VUL", "C:\\", "key.VUL"},
    {"C:key.VUL", "C:.", "key.VUL"}, // the current folder of drive C
    {"\\\\server\\share\\key.VUL", "\\\\server\\share\\", "key.VUL"},
    {"\\\\server\\share\\keys\\key.VUL", "\\\\server\\share\\keys", "key.VUL"},
    {"\\key.VUL", "\\", "key.VUL"},
    {"keys\\", "keys", ""}, // a folder's name, no file's
    {"C:\\", "C:\\", ""},
    {"Z:/tmp/key.VUL", "Z:/tmp", "key.VUL"},
};

// GoogleTest finds this overload through the argument's type and uses it to show the parameter;
// without it a failing row would be shown as the raw bytes of the struct.
void PrintTo(const PathCase& c, std::ostream* out) {
    *out << c.path;
}

class WindowsPath : public testing::TestWithParam<PathCase> {};

TEST_P(WindowsPath, SplitsIntoFolderAndNameAsWindowsReadsIt) {
    const PathCase& c = GetParam();
    EXPECT_EQ(platform::folderOf(c.path), c.folder);
    EXPECT_EQ(platform::lastNameOf(c.path), c.name);
}

INSTANTIATE_TEST_SUITE_P(Rows, WindowsPath, testing::ValuesIn(PathCases));

TEST(WindowsPath, NamesInAFolderAreJoinedWithABackslashUnlessTheFolderEndsInOne) {
    EXPECT_EQ(platform::pathIn("C:\\keys", "key.VUL"), "C:\\keys\\key.VUL");
    EXPECT_EQ(platform::pathIn("C:\\", "key.VUL"), "C:\\key.VUL");
    // A bare drive gets no backslash either: "C:\\key.VUL" would be in the drive's root, while
    // "C:key.VUL" is in its current folder.
    EXPECT_EQ(platform::pathIn("C:", "key.VUL"), "C:key.VUL");
    EXPECT_EQ(platform::pathIn("\\\\server\\share\\", "key.VUL"), "\\\\server\\share\\key.VUL");
}

// --- What stands at a name ----------------------------------------------------------------------------

struct KindCase {
    // The name is put into a temporary folder before it is looked at; kind is what must be found
    // there.
    const char* name;
    FileKind kind;
};

// The reserved names lead to devices in every folder, with any extension and trailing spaces or dots.
const KindCase DeviceNames[] = {
    {"NUL", FileKind::Device},   {"con", FileKind::Device},     {"COM1", FileKind::Device},
    {"lpt9", FileKind::Device},  {"nul.txt", FileKind::Device}, {"CON.VUL", FileKind::Device},
    {"aux ", FileKind::Device},  {"PRN.", FileKind::Device},    {"COM10", FileKind::None},
    {"CONSOLE", FileKind::None}, {"NULL.VUL", FileKind::None},
};

void PrintTo(const KindCase& c, std::ostream* out) {
    *out << c.name;
}

class ReservedName : public testing::TestWithParam<KindCase> {};

TEST_P(ReservedName, IsADeviceInAnyFolder) {
    const KindCase& c = GetParam();
    const WindowsFolder folder;
    // No file of these names is created, so a Device answer can come from the name alone, and
    // names that merely resemble a reserved one, such as COM10, must be reported as absent.
    const platform::FileFacts facts = platform::hostFileSystem().look(folder.file(c.name));
    EXPECT_EQ(facts.kind, c.kind);
    // None together with ENOENT says that the name is free, as opposed to a look that failed for
    // some other reason.
    if (c.kind == FileKind::None) {
        EXPECT_EQ(facts.error, ENOENT);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, ReservedName, testing::ValuesIn(DeviceNames));

TEST(WindowsLook, TellsFilesFoldersAndNothing) {
    const WindowsFolder folder;
    test::writeWindowsFile(folder.file("key.VUL"), "x");
    ASSERT_TRUE(::CreateDirectoryW(test::wide(folder.file("keys")).c_str(), nullptr));
    platform::FileSystem& files = platform::hostFileSystem();
    EXPECT_EQ(files.look(folder.file("key.VUL")).kind, FileKind::Regular);
    EXPECT_EQ(files.look(folder.file("keys")).kind, FileKind::Folder);
    EXPECT_EQ(files.look(folder.file("missing")).error, ENOENT);
    // Here the parent folder is missing too. Windows has separate errors for a missing file and a
    // missing path, and both must arrive as ENOENT.
    EXPECT_EQ(files.look(folder.file("missing\\key.VUL")).error, ENOENT);
}

// A symbolic link is looked at itself, not followed; wine keeps such links only where its version makes
// them, and says so by refusing to.
TEST(WindowsLook, ALinkIsALinkNotWhatItLeadsTo) {
    const WindowsFolder folder;
    test::writeWindowsFile(folder.file("key.VUL"), "x");
    if (!test::makeSymbolicLink(folder.file("link.VUL"), folder.file("key.VUL"))) {
        GTEST_SKIP() << "no symbolic link can be made here; checked on Windows only";
    }
    // The same name is asked about twice: look stops at the link, lookThrough goes on to the
    // regular file behind it.
    EXPECT_EQ(platform::hostFileSystem().look(folder.file("link.VUL")).kind, FileKind::SymbolicLink);
    EXPECT_EQ(platform::hostFileSystem().lookThrough(folder.file("link.VUL")).kind, FileKind::Regular);
}

// Both files hold the same single byte, so equal content cannot pass for equal identity; a2 is a
// hard link, a second name for the file a.
TEST(WindowsLook, TwoNamesOfOneFileAreOneFileAndTwoFilesAreTwo) {
    const WindowsFolder folder;
    test::writeWindowsFile(folder.file("a"), "x");
    test::writeWindowsFile(folder.file("b"), "x");
    ASSERT_TRUE(::CreateHardLinkW(test::wide(folder.file("a2")).c_str(), test::wide(folder.file("a")).c_str(),
                                  nullptr));
    platform::FileSystem& files = platform::hostFileSystem();
    const platform::FileFacts a = files.look(folder.file("a"));
    // Without this check, two failed looks could carry the same unset identity and the comparison
    // below would prove nothing.
    ASSERT_EQ(a.error, 0);
    EXPECT_EQ(files.look(folder.file("a2")).identity, a.identity);
    EXPECT_NE(files.look(folder.file("b")).identity, a.identity);
}

// --- A held folder --------------------------------------------------------------------------------------

TEST(WindowsHeldFolder, CannotBeRenamedWhileItIsHeld) {
    const WindowsFolder folder;
    ASSERT_TRUE(::CreateDirectoryW(test::wide(folder.file("keys")).c_str(), nullptr));
    platform::FileSystem& files = platform::hostFileSystem();
    platform::Folder held;
    ASSERT_EQ(files.holdFolder(folder.file("keys"), held), 0);
    // The same move is tried twice, while the folder is held and after its release. The second
    // attempt has to succeed, which shows that the hold, and not a wrong path or missing rights,
    // stopped the first.
    EXPECT_FALSE(
        ::MoveFileExW(test::wide(folder.file("keys")).c_str(), test::wide(folder.file("moved")).c_str(), 0))
        << "the held folder was moved away";
    files.releaseFolder(held);
    EXPECT_TRUE(
        ::MoveFileExW(test::wide(folder.file("keys")).c_str(), test::wide(folder.file("moved")).c_str(), 0))
        << "the folder stayed held";
}

// Holding and locking are separate steps: both holds on the same folder succeed, and only the lock
// is exclusive. The second writer is told at once that the lock is taken, it is not made to wait.
TEST(WindowsHeldFolder, IsLockedByOneWriterAtATime) {
    const WindowsFolder folder;
    platform::FileSystem& files = platform::hostFileSystem();
    platform::Folder first;
    platform::Folder second;
    ASSERT_EQ(files.holdFolder(folder.path(), first), 0);
    ASSERT_EQ(files.holdFolder(folder.path(), second), 0);
    EXPECT_EQ(files.tryLockFolder(first), 0);
    // A mutex is the thread's: the second writer asks from a thread of its own, as another save would.
    struct Asking {
        // The thread function is a lambda without captures, as CreateThread needs a plain function
        // pointer, so folder and answer travel through this struct. It lives on this test's stack,
        // which is sound because the test waits for the thread to end before going on. An answer
        // of -1 means the thread never wrote one.
        platform::Folder* folder;
        int answer = -1;
    } asking{&second};
    const HANDLE other = ::CreateThread(
        nullptr, 0,
        [](void* data) -> DWORD {
            auto* context = static_cast<Asking*>(data);
            context->answer = platform::hostFileSystem().tryLockFolder(*context->folder);
            return 0;
        },
        &asking, 0, nullptr);
    ::WaitForSingleObject(other, INFINITE);
    ::CloseHandle(other);
    const int answer = asking.answer;
    EXPECT_EQ(answer, EWOULDBLOCK);
    // Released on the thread that took the lock, since Windows lets only the owning thread release
    // a mutex.
    files.releaseFolder(first);
    files.releaseFolder(second);
}

// The current user's SID as text.
std::string currentUserSid() {
    // GetTokenInformation is called twice: the first call has no buffer and fails by design, but
    // reports the size needed; the second fills a buffer of that size.
    HANDLE token = nullptr;
    ::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token);
    DWORD size = 0;
    ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    // The buffer holds the TOKEN_USER struct and, behind it, the SID its pointer leads to, so it
    // has to live until the SID has been turned into text.
    std::vector<unsigned char> user(size);
    ::GetTokenInformation(token, TokenUser, user.data(), size, &size);
    ::CloseHandle(token);
    // Windows allocates this string, so it is copied into text first and then given back with
    // LocalFree.
    wchar_t* sid = nullptr;
    ::ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid, &sid);
    const std::string text = test::narrow(sid);
    ::LocalFree(sid);
    return text;
}

// Anyone may make a mutex of any name first. One under the name of a user's folder lock that another owns
// (here the system account, S-1-5-18), held, is no save of the user's: the lock is not taken (ENOLCK), and a
// save into the folder goes on without turns at once instead of waiting 30 seconds.
TEST(WindowsHeldFolder, AMutexOfTheLockNameThatAnotherOwnsHoldsNoSave) {
    const WindowsFolder folder;
    platform::FileSystem& files = platform::hostFileSystem();
    platform::Folder held;
    ASSERT_EQ(files.holdFolder(folder.path(), held), 0);
    // This must be spelled exactly as the lock itself spells it: the user's SID, then the device
    // and inode numbers of the held folder in decimal. If the two drift apart, the mutex below
    // blocks nothing and the test fails, because the lock is then simply taken.
    const std::wstring name = L"Local\\vulo-key-folder-" + test::wide(currentUserSid()) + L"-" +
                              std::to_wstring(held.identity.device) + L"-" +
                              std::to_wstring(held.identity.inode);
    PSECURITY_DESCRIPTOR foreign = nullptr;
    // O:SY makes the system account the owner, and the single entry allows everyone (WD)
    // everything (GA). The mutex can therefore be opened by the user, and only its owner tells it
    // apart from the lock of a real save.
    ASSERT_TRUE(::ConvertStringSecurityDescriptorToSecurityDescriptorW(L"O:SYD:(A;;GA;;;WD)", SDDL_REVISION_1,
                                                                      &foreign, nullptr));
    SECURITY_ATTRIBUTES attributes{sizeof attributes, foreign, FALSE};
    // TRUE makes this thread hold the mutex from the start, so the thread below meets one that is
    // both foreign and busy. EWOULDBLOCK would be the wrong answer to it, as that stands for
    // another save at work.
    const HANDLE squatter = ::CreateMutexW(&attributes, TRUE, name.c_str());
    ::LocalFree(foreign);
    // Windows normally lets an ordinary account name only itself or certain of its groups as
    // owner, so being refused here is an expected outcome and not a failure.
    if (squatter == nullptr) {
        files.releaseFolder(held);
        GTEST_SKIP() << "this system lets no mutex be made with another owner: error " << ::GetLastError();
    }
    // A system may make the mutex yet put another owner on it than the one asked for, so the owner
    // is read back. The owner pointer leads into the descriptor asKept, which is why the SID
    // becomes text before that descriptor is freed.
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR asKept = nullptr;
    ASSERT_EQ(::GetSecurityInfo(squatter, SE_KERNEL_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr,
                                nullptr, nullptr, &asKept),
              DWORD(ERROR_SUCCESS));
    wchar_t* ownerText = nullptr;
    ::ConvertSidToStringSidW(owner, &ownerText);
    const std::string kept = test::narrow(ownerText);
    ::LocalFree(ownerText);
    ::LocalFree(asKept);
    // With any other owner the case under test does not exist, so the test is skipped instead of
    // judging the lock by a mutex of the wrong kind.
    if (kept != "S-1-5-18") {
        ::CloseHandle(squatter);
        files.releaseFolder(held);
        GTEST_SKIP() << "this system keeps another owner for the mutex: " << kept;
    }
    // Asked from a thread of its own, as another save would; the squatter's thread holds the mutex.
    struct Asking {
        // Carries the folder into the thread and the answer out of it, as in the test of two
        // writers above.
        platform::Folder* folder;
        int answer = -1;
    } asking{&held};
    const HANDLE other = ::CreateThread(
        nullptr, 0,
        [](void* data) -> DWORD {
            auto* context = static_cast<Asking*>(data);
            context->answer = platform::hostFileSystem().tryLockFolder(*context->folder);
            return 0;
        },
        &asking, 0, nullptr);
    ::WaitForSingleObject(other, INFINITE);
    ::CloseHandle(other);
    EXPECT_EQ(asking.answer, ENOLCK) << "a mutex that another owns was taken for a save's turn";
    // Besides the error, a refused lock must leave no handle in the folder.
    EXPECT_EQ(held.lock, platform::NoFile);
    files.releaseFolder(held);
    ::ReleaseMutex(squatter);
    ::CloseHandle(squatter);
}

// --- Owner-only files -------------------------------------------------------------------------------------

TEST(WindowsOwnerOnly, TheAccessListGivenToTheSystemGrantsTheCurrentUserAloneAndIsProtected) {
    HANDLE token = nullptr;
    ASSERT_TRUE(::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token));
    DWORD size = 0;
    ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    // Sized by the call before it, which fails by design and only reports the length. The SID read
    // below lies inside this buffer.
    std::vector<unsigned char> user(size);
    ASSERT_TRUE(::GetTokenInformation(token, TokenUser, user.data(), size, &size));
    ::CloseHandle(token);
    wchar_t* sid = nullptr;
    ASSERT_TRUE(::ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid, &sid));
    const std::string userSid = test::narrow(sid);
    ::LocalFree(sid);
    // P: protected, nothing inherited; one entry: A (allowed), GA (everything), the user.
    EXPECT_EQ(platform::windows::ownerOnlyAccessText(), "D:P(A;;GA;;;" + userSid + ")");
}

// Wine turns an access list into a Unix mode and back into one of its own, so the list as Windows keeps
// it is read back on Windows only.
TEST(WindowsOwnerOnly, ANewFileGrantsTheCurrentUserAloneAndInheritsNothing) {
    if (test::underWine()) {
        GTEST_SKIP() << "wine keeps no access list of a file; checked on Windows only";
    }
    const WindowsFolder folder;
    platform::FileSystem& files = platform::hostFileSystem();
    platform::Folder held;
    ASSERT_EQ(files.holdFolder(folder.path(), held), 0);
    platform::FileHandle file = platform::NoFile;
    // The file is created first and restricted through its open handle, so the change applies to
    // this very file whatever happens to its name. It is closed before its list is read back by
    // name.
    ASSERT_EQ(files.createNewIn(held, "new.VUL", file), 0);
    ASSERT_EQ(files.makeOwnerOnly(file), 0);
    ASSERT_EQ(files.closeFile(file), 0);
    files.releaseFolder(held);

    // list points into descriptor, so it is not freed on its own, and the descriptor is released
    // only after the last check.
    PACL list = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ASSERT_EQ(::GetNamedSecurityInfoW(test::wide(folder.file("new.VUL")).c_str(), SE_FILE_OBJECT,
                                      DACL_SECURITY_INFORMATION, nullptr, nullptr, &list, nullptr,
                                      &descriptor),
              DWORD(ERROR_SUCCESS));
    // The call above can succeed and still give a null list. That differs from an empty one: a
    // null list lets everyone in, an empty list nobody.
    ASSERT_NE(list, nullptr) << "no access list: everyone may read the key file";
    EXPECT_EQ(list->AceCount, 1) << "someone besides the user has access";
    void* entry = nullptr;
    ASSERT_TRUE(::GetAce(list, 0, &entry));
    // Every kind of entry begins with the same header, so AceType can be read before it is known
    // that the entry is of the allowing kind.
    const auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(entry);
    EXPECT_EQ(allowed->Header.AceType, ACCESS_ALLOWED_ACE_TYPE);

    HANDLE token = nullptr;
    ASSERT_TRUE(::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token));
    DWORD size = 0;
    ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<unsigned char> user(size);
    ASSERT_TRUE(::GetTokenInformation(token, TokenUser, user.data(), size, &size));
    ::CloseHandle(token);
    // The SID is stored inside the entry itself and SidStart is merely its first four bytes, so
    // the address of that field is the address of the SID. The const_cast is needed because
    // EqualSid takes pointers to non-const data, though it only reads them.
    EXPECT_TRUE(::EqualSid(const_cast<DWORD*>(&allowed->SidStart),
                           reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid))
        << "the one entry is not the current user's";
    // Counting entries is not enough: without the protected flag the list could have one entry now
    // and still take on others from the folder later.
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    ASSERT_TRUE(::GetSecurityDescriptorControl(descriptor, &control, &revision));
    EXPECT_NE(control & SE_DACL_PROTECTED, 0) << "entries of the folder would be inherited";
    ::LocalFree(descriptor);
}

// EEXIST alone would not show that the file was left alone, as it could have been emptied on the
// way; its old content is therefore read back as well.
TEST(WindowsOwnerOnly, ANameThatIsTakenIsNeverOpened) {
    const WindowsFolder folder;
    test::writeWindowsFile(folder.file("taken"), "old");
    platform::FileSystem& files = platform::hostFileSystem();
    platform::Folder held;
    ASSERT_EQ(files.holdFolder(folder.path(), held), 0);
    platform::FileHandle file = platform::NoFile;
    EXPECT_EQ(files.createNewIn(held, "taken", file), EEXIST);
    files.releaseFolder(held);
    EXPECT_EQ(test::windowsContentOf(folder.file("taken")), "old");
}

// --- Windows' errors in German
// ------------------------------------------------------------------------------

struct ErrorCase {
    // The Windows error goes in as a plain number, because two rows give theirs as a literal.
    unsigned long windowsError;
    const char* cause; // when a file is written
};

// The wording fits writing, where the file itself need not exist yet. That is why both "file not
// found" and "path not found" blame the folder. The last row is the fallback: an error without
// words of its own must still show its Windows number, so that number has to survive the
// translation.
const ErrorCase ErrorCases[] = {
    {ERROR_FILE_NOT_FOUND, "der Ordner existiert nicht"},
    {ERROR_PATH_NOT_FOUND, "der Ordner existiert nicht"},
    {ERROR_ACCESS_DENIED, "keine Berechtigung zum Schreiben"},
    {ERROR_SHARING_VIOLATION, "die Datei ist belegt"},
    {ERROR_DISK_FULL, "der Datenträger ist voll"},
    {1295, "das Speicherkontingent (Quota) ist erschöpft"}, // ERROR_DISK_QUOTA_EXCEEDED
    {ERROR_WRITE_PROTECT, "das Dateisystem ist schreibgeschützt"},
    {ERROR_FILENAME_EXCED_RANGE, "der Name ist zu lang"},
    {ERROR_INVALID_NAME, "der Name oder das Dateisystem lässt das nicht zu"},
    {ERROR_NOT_SAME_DEVICE, "Ordner auf verschiedenen Dateisystemen"},
    {ERROR_NETNAME_DELETED, "die Netzwerkdatei ist nicht mehr gültig"},
    {ERROR_CRC, "Ein-/Ausgabefehler des Datenträgers"},
    {ERROR_NOT_SUPPORTED, "das Dateisystem kann das nicht"},
    {4390, "Windows-Fehler 4390"}, // ERROR_NOT_A_REPARSE_POINT: none of the programs' own words
};

// Names a failing row by its Windows error number, which can be looked up directly.
void PrintTo(const ErrorCase& c, std::ostream* out) {
    *out << c.windowsError;
}

class WindowsError : public testing::TestWithParam<ErrorCase> {};

// Runs both steps of the translation together: errorNumberOf turns the Windows error into the
// programs' own number, and errorCause turns that into words for a write. ERROR_DISK_FULL, for
// instance, has to come out as "der Datenträger ist voll". A failing row can therefore be due to
// either step.
TEST_P(WindowsError, IsWordedByTheProgramsNeverBySystemText) {
    const ErrorCase& c = GetParam();
    EXPECT_EQ(
        keyfile::errorCause(platform::windows::errorNumberOf(c.windowsError), keyfile::FileAccess::Write),
        c.cause);
}

INSTANTIATE_TEST_SUITE_P(Rows, WindowsError, testing::ValuesIn(ErrorCases));

} // namespace
