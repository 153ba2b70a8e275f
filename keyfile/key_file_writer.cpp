// Key file output: what the name alone rules out, then the file written before it has its name and named
// in one step that a signal cannot cut in two.
#include "keyfile/key_file_writer.h"

#include "keyfile/prepared_key_file.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace vulo::keyfile {
namespace {

// Whether this process may remove any name from a sticky folder (CAP_FOWNER), as root usually may.
bool mayRemoveForeignNames() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
    return ::syscall(SYS_capget, &header, data) == 0 && (data[0].effective & (1U << CAP_FOWNER)) != 0;
}

bool foreignInStickyFolder(const std::string& path, const struct stat& file) {
    struct stat folder {};
    if (::stat(folderOf(path).c_str(), &folder) != 0 || (folder.st_mode & S_ISVTX) == 0) {
        return false;
    }
    const uid_t user = ::geteuid();
    return file.st_uid != user && folder.st_uid != user && !mayRemoveForeignNames();
}

// Why the rename that replaces the regular file `file` at `path` would be refused, as far as the system
// answers before it is tried. Asked before a table that takes seconds is made for nothing, and before a
// hidden copy is made that could not be removed again.
ReplaceBlocker replaceBlocker(const std::string& path, const struct stat& file) {
    if (longestHiddenName(path) >= PATH_MAX) {
        return ReplaceBlocker::HiddenNameTooLong;
    }
    struct statx attributes {};
    if (::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS, &attributes) == 0) {
        const auto known = attributes.stx_attributes_mask & attributes.stx_attributes;
        if ((known & STATX_ATTR_IMMUTABLE) != 0) {
            return ReplaceBlocker::ImmutableFile;
        }
        if ((known & STATX_ATTR_APPEND) != 0) {
            return ReplaceBlocker::AppendOnlyFile;
        }
    }
    if (folderLetsNamesGo(folderOf(path)) != 0) {
        return ReplaceBlocker::AppendOnlyFolder;
    }
    if (foreignInStickyFolder(path, file)) {
        return ReplaceBlocker::ForeignInStickyFolder;
    }
    return ReplaceBlocker::None;
}

} // namespace

std::optional<WriteResult> refusedTarget(const std::string& path, bool replace) {
    struct stat existing {};
    const bool folderName = path.empty() || path.back() == '/';
    if (::lstat(path.c_str(), &existing) == 0) {
        if (!S_ISREG(existing.st_mode)) {
            return WriteResult{WriteOutcome::NotAFile, 0, static_cast<unsigned>(existing.st_mode)};
        }
        if (!replace) {
            return WriteResult{WriteOutcome::AlreadyExists, EEXIST, 0};
        }
        if (const ReplaceBlocker blocker = replaceBlocker(path, existing); blocker != ReplaceBlocker::None) {
            const int error = blocker == ReplaceBlocker::HiddenNameTooLong ? ENAMETOOLONG : EPERM;
            return WriteResult{WriteOutcome::Unreplaceable, error, 0, blocker};
        }
    } else if (folderName) {
        return WriteResult{WriteOutcome::NoFileName, 0, 0};
    } else if (errno != ENOENT) {
        return WriteResult{WriteOutcome::Failed, errno, 0};
    }
    return std::nullopt;
}

std::optional<FileIdentity> regularFileAt(const std::string& path) {
    struct stat existing {};
    if (::lstat(path.c_str(), &existing) != 0 || !S_ISREG(existing.st_mode)) {
        return std::nullopt;
    }
    return FileIdentity{static_cast<std::uint64_t>(existing.st_dev),
                        static_cast<std::uint64_t>(existing.st_ino)};
}

std::optional<WriteResult> checkOutputTarget(const std::string& path, bool replace) {
    if (const std::optional<WriteResult> refused = refusedTarget(path, replace)) {
        return refused;
    }
    // Permission bits do not tell everything (root, read-only mounts, full inode tables); creating the
    // temporary file the write will create does. An unnamed one vanishes even when the run is killed.
    const PreparedKeyFile probe(path, {}, TemporaryFile::UnnamedIfPossible);
    if (probe.error() != 0) {
        return WriteResult{WriteOutcome::Failed, probe.error(), 0};
    }
    return std::nullopt;
}

WriteResult writeKeyFile(const std::string& path, std::string_view bytes, bool replace,
                         TemporaryFile temporary, std::optional<FileIdentity> checked) {
    if (const std::optional<WriteResult> refused = refusedTarget(path, replace)) {
        return *refused;
    }
    PreparedKeyFile file(path, bytes, temporary);
    return file.putInPlace(replace, installedReplaceHelper(), checked);
}

} // namespace vulo::keyfile
