// The writer's two steps, for the writer and its tests: a key file written and on disk in a held folder
// before it has its name, and the one step that gives it the name, with the replace helper it uses named
// from outside.
#pragma once

#include "keyfile/link_into_place.h"
#include "keyfile/write_result.h"
#include "platform/system.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace vulo::keyfile {

using platform::System;

// How a prepared key file got its name.
enum class NamingRoute {
    None,           // it did not get it
    Linked,         // the unnamed file was linked to the free name
    Helper,         // vulo-key-replace was started to replace the old file with it
    InProcess,      // replaced by link and exchange in this process: the helper was missing or did not start
    NamedTemporary, // the named temporary file was linked, renamed or exchanged to the name
};

// How long the writer waits for vulo-key-replace before it stops it, and counts the save as not done
// unless the new file stands at the name. Another save into the same folder is waited for as long.
inline constexpr std::chrono::seconds ReplaceHelperTimeLimit{30};

// Where the writer finds vulo-key-replace: <folder of the running program>/../libexec/vulo/, in the
// build tree as in an installation. Empty when the running program cannot be found.
std::string installedReplaceHelper(platform::Processes& processes = platform::hostProcesses());

// How a prepared key file is to get its name.
struct Naming {
    bool replace = false; // an existing regular file may be replaced, as far as `guard` allows
    ReplaceGuard guard{};
    std::string replaceHelper{}; // empty: the step that replaces runs in this process at once
    std::chrono::milliseconds helperTimeLimit = ReplaceHelperTimeLimit;
    const std::atomic<bool>* stop = nullptr; // set by another thread: stop waiting for the helper
};

// Why nothing is made where the path's folder is no longer `lookedAt.folder`, the one the caller looked
// in, but `folder`: what stands at `name` there, as Changed (IsTheSource for `lookedAt.source`), or
// FolderMoved where nothing does. Nothing when `folder` is the one looked in, or none is named.
std::optional<WriteResult> otherFolderThan(FileSystem& files, const Folder& folder, const std::string& name,
                                           const ReplaceGuard& lookedAt);

class PreparedKeyFile {
public:
    // Opens the folder of `path` and holds it; writes `bytes` into a new owner-only file there that has no
    // name yet (or, named temporary, a hidden one) and waits for the disk; error() tells whether that
    // worked. Every later step works in this folder, whatever becomes of its path. With `lookedAt.folder`,
    // the folder the caller looked in, a path that leads to another one now makes nothing at all
    // (refusal(), see otherFolderThan).
    PreparedKeyFile(const std::string& path, std::string_view bytes, TemporaryFile temporary,
                    System system = platform::hostSystem(), const ReplaceGuard& lookedAt = {});
    // An unnamed file vanishes with its handle; a named temporary file is removed.
    ~PreparedKeyFile();
    PreparedKeyFile(const PreparedKeyFile&) = delete;
    PreparedKeyFile& operator=(const PreparedKeyFile&) = delete;

    // 0, or the error number of the step that failed.
    int error() const { return m_error; }
    // Why nothing was made: the path led to another folder than the one the caller looked in.
    const std::optional<WriteResult>& refusal() const { return m_refusal; }

    // Gives the file its name, once, while no other save of the same user names a file in the same
    // folder. Nothing is named where the folder's path no longer leads to the folder held (FolderMoved).
    // An existing name is replaced only as `naming` allows; the replacing runs in its helper, or in this
    // process when that cannot be started. A helper that has not ended within its time limit, or when
    // `stop` is set, is stopped, and what it left is put right; whatever a helper says, the save counts
    // only if the new file stands at the name afterwards.
    WriteResult putInPlace(const Naming& naming);

    NamingRoute route() const { return m_route; }

private:
    WriteResult nameIt(const Naming& naming);
    WriteResult replaceUnnamed(const Naming& naming);
    WriteResult replaceThroughHelper(const Naming& naming, bool& started);
    WriteResult afterHelper(const Naming& naming, const std::string& hidden, const struct HelperEnd& end);
    WriteResult answerOf(const Naming& naming, int status);
    WriteResult putNamedInPlace(const Naming& naming);
    WriteResult resultOf(const Placing& placing);
    WriteResult waitForTheFolder(const Naming& naming);
    bool folderStillAtItsPath();
    bool standsAtTheName();

    System m_system;
    std::string m_path;
    std::string m_name;
    platform::Folder m_folder;
    FileHandle m_file = platform::NoFile;
    bool m_named = false;                     // a named temporary file, shown by pendingTemporaryFile()
    std::unique_lock<std::mutex> m_namedSlot; // there is one such name at a time
    int m_error = 0;
    std::optional<WriteResult> m_refusal;
    NamingRoute m_route = NamingRoute::None;
};

} // namespace vulo::keyfile
