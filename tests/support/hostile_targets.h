// What a hostile or unlucky user finds at the name a key file is to be written to or read from.
#pragma once

#include "platform/file_system.h"

#include <string>
#include <sys/stat.h>
#include <vector>

namespace vulo::test {

// A fresh folder under the system's temporary folder, removed with everything in it afterwards.
class TemporaryFolder {
public:
    TemporaryFolder();
    // A fresh folder in `under` instead, a small file system of the test's own, say.
    explicit TemporaryFolder(const std::string& under);
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::string& path() const { return m_path; }
    std::string file(const std::string& name) const { return m_path + "/" + name; }
    // Every name in the folder, hidden ones too, sorted.
    std::vector<std::string> entries() const;

private:
    std::string m_path;
};

enum class TargetKind {
    Nothing,     // the name is free
    RegularFile, // an old key file, mode 0644
    Folder,
    Fifo,          // without a reader or writer
    DeviceNode,    // a character device with the null device's numbers; needs CAP_MKNOD
    Socket,        // a bound Unix socket
    LinkToKeyFile, // a symbolic link to an old key file beside it
    DanglingLink,  // a symbolic link to nothing
    SparseFile,    // a regular file of 1 GiB that takes no room
};

const char* targetKindName(TargetKind kind);

// Every kind of name that is no regular file and must never be written through or replaced.
std::vector<TargetKind> namesThatAreNoFile();

// What the system calls each kind, and how a refusal to write over one that is no regular file reads
// (completing "„NAME“ …"): written down here for the tests, not taken from the code they test.
platform::FileKind fileKindOf(TargetKind kind);
std::string notAFileWording(TargetKind kind);

// A target put in place, with what it was so that a test can tell it is still the same.
struct PlacedTarget {
    std::string path;
    bool made = false;
    std::string whyNot; // why this machine does not allow making it, when !made
    struct stat before {};
    std::string linkedPath;    // the old key file behind LinkToKeyFile
    std::string linkedContent; // and what it holds

    // Empty when the name is as it was (same kind, inode and size, and the linked file untouched); else
    // what changed.
    std::string changes() const;
};

inline const std::string OldKey = "the old key\r\n";

// Puts a target of `kind` at FOLDER/NAME.
PlacedTarget placeTarget(TargetKind kind, const std::string& folder, const std::string& name = "target");

// Every name in `folder`, hidden ones too, sorted.
std::vector<std::string> entriesOf(const std::string& folder);
// The bytes of a file, or nothing when it cannot be read.
std::string contentOf(const std::string& path);
// The st_mode of what stands at `path` (not following a link), or 0.
unsigned modeOf(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes, mode_t mode = 0644);

} // namespace vulo::test
