// Key file output: what the name alone rules out, then the file written before it has its name and named
// in one step that a signal cannot cut in two.
#include "keyfile/key_file_writer.h"

#include "keyfile/prepared_key_file.h"

#include <cerrno>
#include <sys/stat.h>

namespace vulo::keyfile {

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
