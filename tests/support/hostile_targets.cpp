// Making hostile targets with the system's own calls, and telling afterwards whether they were touched.
#include "tests/support/hostile_targets.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/socket.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

namespace vulo::test {

// Places an object of a chosen kind at a name, keeps its lstat result, and later tells whether it
// was altered. placeTarget makes the object and stores the snapshot in PlacedTarget::before;
// changes() takes a second lstat, compares the two, and also reads the linked file where there is
// one. The switches over TargetKind give what the tests expect to be reported and worded for each
// kind. A TemporaryFolder that holds a target must outlive the last call of changes(), since its
// destructor removes everything in it.
TemporaryFolder::TemporaryFolder()
    : TemporaryFolder(std::filesystem::temp_directory_path().string()) {}

TemporaryFolder::TemporaryFolder(const std::string& under) {
    // mkdtemp overwrites the six X in place, so the pattern has to be a writable string, and
    // afterwards it holds the real path.
    std::string pattern = (std::filesystem::path(under) / "vulo-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::abort();
    }
    m_path = pattern;
}

TemporaryFolder::~TemporaryFolder() {
    // With an error_code, remove_all reports a failure here instead of throwing out of a
    // destructor, which would end the process.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

std::vector<std::string> TemporaryFolder::entries() const {
    return entriesOf(m_path);
}

std::vector<std::string> entriesOf(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    // directory_iterator leaves out "." and ".." but promises no order; sorting lets tests compare
    // the whole list.
    std::sort(names.begin(), names.end());
    return names;
}

platform::FileKind fileKindOf(TargetKind kind) {
    switch (kind) {
    case TargetKind::Nothing:
        return platform::FileKind::None;
    case TargetKind::RegularFile:
    // Holes change only the room a file takes, so lstat reports a sparse file as a regular one.
    case TargetKind::SparseFile:
        return platform::FileKind::Regular;
    case TargetKind::Folder:
        return platform::FileKind::Folder;
    case TargetKind::Fifo:
        return platform::FileKind::Fifo;
    case TargetKind::DeviceNode:
        return platform::FileKind::Device;
    case TargetKind::Socket:
        return platform::FileKind::Socket;
    case TargetKind::LinkToKeyFile:
    case TargetKind::DanglingLink:
        return platform::FileKind::SymbolicLink;
    }
    return platform::FileKind::Other;
}

// The result is empty for just the three kinds that namesThatAreNoFile leaves out, so a new kind
// has to be sorted the same way in both.
std::string notAFileWording(TargetKind kind) {
    switch (kind) {
    case TargetKind::Folder:
        return "ist ein Ordner, keine Datei";
    case TargetKind::Fifo:
        return "ist ein FIFO (benannte Pipe), keine gewöhnliche Datei, und bleibt unverändert";
    case TargetKind::DeviceNode:
        return "ist eine Gerätedatei, keine gewöhnliche Datei, und bleibt unverändert";
    case TargetKind::Socket:
        return "ist ein Socket, keine gewöhnliche Datei, und bleibt unverändert";
    case TargetKind::LinkToKeyFile:
    case TargetKind::DanglingLink:
        return "ist eine symbolische Verknüpfung; Schlüsseldateien werden nicht durch Verknüpfungen hindurch "
               "geschrieben, sie bleibt unverändert";
    case TargetKind::Nothing:
    case TargetKind::RegularFile:
    case TargetKind::SparseFile:
        break;
    }
    return {};
}

const char* targetKindName(TargetKind kind) {
    switch (kind) {
    case TargetKind::Nothing:
        return "nothing";
    case TargetKind::RegularFile:
        return "regular file";
    case TargetKind::Folder:
        return "folder";
    case TargetKind::Fifo:
        return "FIFO";
    case TargetKind::DeviceNode:
        return "device node";
    case TargetKind::Socket:
        return "socket";
    case TargetKind::LinkToKeyFile:
        return "symbolic link to a key file";
    case TargetKind::DanglingLink:
        return "dangling symbolic link";
    case TargetKind::SparseFile:
        return "1 GiB sparse file";
    }
    return "?";
}

std::vector<TargetKind> namesThatAreNoFile() {
    return {TargetKind::Folder, TargetKind::Fifo,          TargetKind::DeviceNode,
            TargetKind::Socket, TargetKind::LinkToKeyFile, TargetKind::DanglingLink};
}

std::string contentOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that did not open yields no characters, so it reads the same as an empty one. Links
    // are followed here, unlike in modeOf.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

unsigned modeOf(const std::string& path) {
    struct stat info {};
    // The type bits are included: a regular file with mode 0644 gives 0100644, so mask with 07777
    // to compare permissions alone.
    return ::lstat(path.c_str(), &info) == 0 ? info.st_mode : 0;
}

// The inner block closes the stream first, so the bytes are out before the mode changes. chmod
// then sets the exact mode, whatever the umask left at creation.
void writeFile(const std::string& path, const std::string& bytes, mode_t mode) {
    { std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes; }
    ::chmod(path.c_str(), mode);
}

namespace {

bool bindSocket(const std::string& path, std::string& whyNot) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Using >= keeps one byte for the closing zero: with a sun_path of 108 bytes, a path of 107
    // still fits.
    if (path.size() >= sizeof address.sun_path) {
        whyNot = "the socket path is too long for this system";
        return false;
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    std::copy(path.begin(), path.end(), address.sun_path);
    const bool bound =
        fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    // Closing the descriptor leaves the socket's name in the folder, which is all a target needs.
    if (fd >= 0) {
        ::close(fd);
    }
    return bound;
}

bool makeSparse(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    // Growing the file by ftruncate to 1073741824 bytes writes no data; the whole length is a hole
    // that reads as zeros.
    const bool made = fd >= 0 && ::ftruncate(fd, off_t(1) << 30) == 0;
    if (fd >= 0) {
        ::close(fd);
    }
    return made;
}

} // namespace

PlacedTarget placeTarget(TargetKind kind, const std::string& folder, const std::string& name) {
    PlacedTarget placed;
    placed.path = folder + "/" + name;
    const char* path = placed.path.c_str();
    bool made = true;
    switch (kind) {
    case TargetKind::Nothing:
        // Returns before the lstat below, so before.st_mode stays 0, which changes() takes to mean
        // that the name was free.
        placed.made = true;
        return placed;
    case TargetKind::RegularFile:
        writeFile(placed.path, OldKey, 0644);
        break;
    case TargetKind::Folder:
        made = ::mkdir(path, 0755) == 0;
        break;
    case TargetKind::Fifo:
        made = ::mkfifo(path, 0666) == 0;
        break;
    case TargetKind::DeviceNode:
        // The null device's numbers: harmless should anything ever write into it.
        made = ::mknod(path, S_IFCHR | 0666, makedev(1, 3)) == 0;
        // Set even when mknod succeeds; whyNot has a meaning only while made is false.
        placed.whyNot = "making a device node needs CAP_MKNOD";
        break;
    case TargetKind::Socket:
        made = bindSocket(placed.path, placed.whyNot);
        break;
    case TargetKind::LinkToKeyFile:
        placed.linkedPath = folder + "/linked-" + name + ".VUL";
        placed.linkedContent = OldKey;
        writeFile(placed.linkedPath, OldKey, 0600);
        // The link text is relative and is resolved from the link's own folder: "target" points to
        // "linked-target.VUL" beside it.
        made = ::symlink(("linked-" + name + ".VUL").c_str(), path) == 0;
        break;
    case TargetKind::DanglingLink:
        made = ::symlink("nowhere.VUL", path) == 0;
        break;
    case TargetKind::SparseFile:
        made = makeSparse(placed.path);
        break;
    }
    // lstat describes the link itself, so a dangling link also gets a snapshot.
    if (made && ::lstat(path, &placed.before) != 0) {
        made = false;
        placed.whyNot = std::strerror(errno);
    }
    placed.made = made;
    return placed;
}

std::string PlacedTarget::changes() const {
    struct stat after {};
    if (::lstat(path.c_str(), &after) != 0) {
        return before.st_mode == 0 ? std::string() : path + " is gone";
    }
    if (before.st_mode == 0) {
        return path + " was made";
    }
    // The inode gives away a replacement by another file even when mode and size are equal.
    if (after.st_mode != before.st_mode || after.st_ino != before.st_ino || after.st_size != before.st_size) {
        return path + " is no longer what it was (mode, inode or size)";
    }
    // Writing through a link leaves the link's own mode, inode and size alone, so only the content
    // behind it can show that.
    if (!linkedPath.empty() && contentOf(linkedPath) != linkedContent) {
        return "the file behind the link " + path + " was written";
    }
    return {};
}

} // namespace vulo::test
