// Key file output: what the name alone rules out, then the file written before it has its name and named
// in one step that a signal cannot cut in two.
#include "keyfile/key_file_writer.h"

#include "keyfile/prepared_key_file.h"

#include <cerrno>

namespace vulo::keyfile {
namespace {

// Why the rename that replaces the regular file at `path` would be refused, as far as the system answers
// before it is tried. Asked before a table that takes seconds is made for nothing, and before a hidden
// copy is made that could not be removed again.
ReplaceBlocker replaceBlocker(FileSystem& files, const std::string& path) {
    if (longestHiddenName(path) >= platform::LongestPath) {
        return ReplaceBlocker::HiddenNameTooLong;
    }
    Folder folder;
    if (files.holdFolder(platform::folderOf(path), folder) != 0) {
        return ReplaceBlocker::None; // the write will say why the folder cannot be used
    }
    const platform::ReplaceFacts facts = files.replaceFactsIn(folder, platform::lastNameOf(path));
    files.releaseFolder(folder);
    if (facts.immutableFile) {
        return ReplaceBlocker::ImmutableFile;
    }
    if (facts.appendOnlyFile) {
        return ReplaceBlocker::AppendOnlyFile;
    }
    if (facts.readOnlyFile) {
        return ReplaceBlocker::ReadOnlyFile;
    }
    if (facts.appendOnlyFolder) {
        return ReplaceBlocker::AppendOnlyFolder;
    }
    if (facts.foreignInStickyFolder) {
        return ReplaceBlocker::ForeignInStickyFolder;
    }
    return ReplaceBlocker::None;
}

} // namespace

std::optional<WriteResult> refusedTarget(const std::string& path, bool replace, System system) {
    const platform::FileFacts existing = system.files.look(path);
    const bool folderName = platform::lastNameOf(path).empty();
    if (existing.error == 0) {
        if (existing.kind != FileKind::Regular) {
            WriteResult result{.outcome = WriteOutcome::NotAFile};
            result.existingKind = existing.kind;
            return result;
        }
        if (!replace) {
            return WriteResult{.outcome = WriteOutcome::AlreadyExists, .error = EEXIST};
        }
        if (const ReplaceBlocker blocker = replaceBlocker(system.files, path);
            blocker != ReplaceBlocker::None) {
            WriteResult result{.outcome = WriteOutcome::Unreplaceable,
                               .error = blocker == ReplaceBlocker::HiddenNameTooLong ? ENAMETOOLONG : EPERM};
            result.blocker = blocker;
            return result;
        }
    } else if (folderName) {
        return WriteResult{.outcome = WriteOutcome::NoFileName};
    } else if (existing.error != ENOENT) {
        return WriteResult{.outcome = WriteOutcome::Failed, .error = existing.error};
    }
    return std::nullopt;
}

std::optional<FileIdentity> regularFileAt(const std::string& path, System system) {
    const platform::FileFacts existing = system.files.look(path);
    return existing.regular() ? std::optional(existing.identity) : std::nullopt;
}

std::optional<WriteResult> checkOutputTarget(const std::string& path, bool replace, System system) {
    if (const std::optional<WriteResult> refused = refusedTarget(path, replace, system)) {
        return refused;
    }
    // Permission bits do not tell everything (root, read-only mounts, full inode tables); creating the
    // temporary file the write will create does. An unnamed one vanishes even when the run is killed.
    const PreparedKeyFile probe(path, {}, TemporaryFile::UnnamedIfPossible, system);
    if (probe.error() != 0) {
        return WriteResult{.outcome = WriteOutcome::Failed, .error = probe.error()};
    }
    return std::nullopt;
}

WriteResult writeKeyFile(const std::string& path, std::string_view bytes, const WriteRequest& request,
                         System system) {
    if (const std::optional<WriteResult> refused = refusedTarget(path, request.replace, system)) {
        return *refused;
    }
    PreparedKeyFile file(path, bytes, request.temporary, system);
    return file.putInPlace({.replace = request.replace,
                            .guard = request.guard,
                            .replaceHelper = installedReplaceHelper(system.processes),
                            .stop = request.stop});
}

} // namespace vulo::keyfile
