// Key file output: one look at the name in its folder, then the file written in that folder before it has
// its name, and named in one step that a signal cannot cut in two.
#include "keyfile/key_file_writer.h"

#include "keyfile/prepared_key_file.h"

#include <cerrno>

namespace vulo::keyfile {
namespace {

using platform::FileFacts;

// Why the rename that replaces the regular file `path`, `name` in the held `folder`, would be refused, as
// far as the system answers before it is tried. Asked before a table that takes seconds is made for
// nothing, and before a hidden copy is made that could not be removed again.
ReplaceBlocker replaceBlockerIn(FileSystem& files, const Folder& folder, const std::string& path) {
    if (longestHiddenName(path) >= platform::LongestPath) {
        return ReplaceBlocker::HiddenNameTooLong;
    }
    const platform::ReplaceFacts facts = files.replaceFactsIn(folder, platform::lastNameOf(path));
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

// The same, in the folder `path` leads to now.
ReplaceBlocker replaceBlocker(FileSystem& files, const std::string& path) {
    if (longestHiddenName(path) >= platform::LongestPath) {
        return ReplaceBlocker::HiddenNameTooLong;
    }
    Folder folder;
    if (files.holdFolder(platform::folderOf(path), folder) != 0) {
        return ReplaceBlocker::None; // the write will say why the folder cannot be used
    }
    const ReplaceBlocker blocker = replaceBlockerIn(files, folder, path);
    files.releaseFolder(folder);
    return blocker;
}

// What `existing`, found at `path`, rules out; `blocker` is asked only about a regular file to replace.
template <typename Blocker>
std::optional<WriteResult> refusalOf(const FileFacts& existing, const std::string& path, bool replace,
                                     Blocker blocker) {
    if (existing.error == 0) {
        if (existing.kind != FileKind::Regular) {
            WriteResult result{.outcome = WriteOutcome::NotAFile};
            result.existingKind = existing.kind;
            return result;
        }
        if (!replace) {
            return WriteResult{.outcome = WriteOutcome::AlreadyExists, .error = EEXIST};
        }
        if (const ReplaceBlocker found = blocker(); found != ReplaceBlocker::None) {
            WriteResult result{.outcome = WriteOutcome::Unreplaceable,
                               .error = found == ReplaceBlocker::HiddenNameTooLong ? ENAMETOOLONG : EPERM};
            result.blocker = found;
            return result;
        }
    } else if (platform::lastNameOf(path).empty()) {
        return WriteResult{.outcome = WriteOutcome::NoFileName};
    } else if (existing.error != ENOENT) {
        return WriteResult{.outcome = WriteOutcome::Failed, .error = existing.error};
    }
    return std::nullopt;
}

// lookAtTarget; with `lookedAt.folder`, a folder other than that one is refused before it is looked in.
TargetLook lookInFolder(const std::string& path, bool replace, System system, const ReplaceGuard& lookedAt) {
    FileSystem& files = system.files;
    const std::string name = platform::lastNameOf(path);
    if (!isPlainName(name)) {
        // A folder's name ("keys/", "keys/.."): never a file to write, whatever stands there.
        return {refusalOf(files.look(path), path, replace, [&] { return replaceBlocker(files, path); })};
    }
    Folder folder;
    if (const int error = files.holdFolder(platform::folderOf(path), folder); error != 0) {
        return {WriteResult{.outcome = WriteOutcome::Failed, .error = error}};
    }
    TargetLook look;
    if ((look.refused = otherFolderThan(files, folder, name, lookedAt))) {
        files.releaseFolder(folder);
        return look;
    }
    const FileFacts existing = files.lookIn(folder, name);
    look.refused = refusalOf(existing, path, replace, [&] { return replaceBlockerIn(files, folder, path); });
    if (!look.refused) {
        look.seen.folder = folder.identity;
        if (existing.regular()) {
            look.seen.checked = existing.identity;
        }
    }
    files.releaseFolder(folder);
    return look;
}

} // namespace

std::optional<WriteResult> refusedTarget(const std::string& path, bool replace, System system) {
    return refusalOf(system.files.look(path), path, replace,
                     [&] { return replaceBlocker(system.files, path); });
}

std::optional<FileIdentity> regularFileAt(const std::string& path, System system) {
    const platform::FileFacts existing = system.files.look(path);
    return existing.regular() ? std::optional(existing.identity) : std::nullopt;
}

TargetLook lookAtTarget(const std::string& path, bool replace, System system) {
    return lookInFolder(path, replace, system, {});
}

TargetLook checkOutputTarget(const std::string& path, bool replace, System system) {
    TargetLook look = lookAtTarget(path, replace, system);
    if (look.refused) {
        return look;
    }
    // Permission bits do not tell everything (root, read-only mounts, full inode tables); creating the
    // temporary file the write will create, in the folder looked in, does. An unnamed one vanishes even
    // when the run is killed.
    const PreparedKeyFile probe(path, {}, TemporaryFile::UnnamedIfPossible, system, look.seen);
    if (probe.refusal()) {
        look.refused = probe.refusal();
    } else if (probe.error() != 0) {
        look.refused = WriteResult{.outcome = WriteOutcome::Failed, .error = probe.error()};
    }
    return look;
}

WriteResult writeKeyFile(const std::string& path, std::string_view bytes, const WriteRequest& request,
                         System system) {
    // The write's own look, in the folder the caller looked in, if it says which: the path may lead
    // elsewhere since.
    const TargetLook now = lookInFolder(path, request.replace, system, request.guard);
    if (now.refused) {
        return *now.refused;
    }
    // Every later step is held to the folder this look found.
    PreparedKeyFile file(path, bytes, request.temporary, system,
                         {.source = request.guard.source, .folder = now.seen.folder});
    return file.putInPlace({.replace = request.replace,
                            .guard = request.guard,
                            .replaceHelper = installedReplaceHelper(system.processes),
                            .stop = request.stop});
}

} // namespace vulo::keyfile
