// The writer's two steps, for the writer and its tests: a key file written and on disk before it has its
// name, and the one step that gives it the name, with the replace helper it uses named from outside.
#pragma once

#include "keyfile/link_into_place.h"
#include "keyfile/write_result.h"

#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace vulo::keyfile {

// How a prepared key file got its name.
enum class NamingRoute {
    None,           // it did not get it
    Linked,         // the unnamed file was linked to the free name
    Helper,         // vulo-key-replace replaced the old file with it
    InProcess,      // replaced by link and rename in this process: the helper was missing or did not start
    NamedTemporary, // the named temporary file was linked or renamed to the name
};

// Where the writer finds vulo-key-replace: <folder of the running program>/../libexec/vulo/, in the
// build tree as in an installation. Empty when the running program cannot be found.
std::string installedReplaceHelper();

class PreparedKeyFile {
public:
    // Writes `bytes` into a new owner-only file in the folder of `path` that has no name there yet (or,
    // named temporary, a hidden one) and waits for the disk; error() tells whether that worked.
    PreparedKeyFile(const std::string& path, std::string_view bytes, TemporaryFile temporary);
    // An unnamed file vanishes with its descriptor; a named temporary file is removed.
    ~PreparedKeyFile();
    PreparedKeyFile(const PreparedKeyFile&) = delete;
    PreparedKeyFile& operator=(const PreparedKeyFile&) = delete;

    // 0, or the error number of the step that failed.
    int error() const { return m_error; }

    // Gives the file its name, once. An existing name is replaced only with `replace`, and with `checked`
    // only if it is still that file; the replacing runs in `replaceHelper`, or in this process when that
    // cannot be started (an empty name: at once). A helper that has not answered within
    // `helperTimeLimitMs` is stopped, and one that says it replaced is believed only if the new file stands
    // at the name.
    WriteResult putInPlace(bool replace, const std::string& replaceHelper,
                           std::optional<FileIdentity> checked = std::nullopt,
                           int helperTimeLimitMs = 30'000);

    NamingRoute route() const { return m_route; }

private:
    int replaceUnnamed(const std::string& replaceHelper, std::optional<FileIdentity> checked,
                       int timeLimitMs);
    WriteResult putNamedInPlace(bool replace, std::optional<FileIdentity> checked);

    std::string m_path;
    int m_fd = -1;
    bool m_named = false;                     // a named temporary file, shown by pendingTemporaryFile()
    std::unique_lock<std::mutex> m_namedSlot; // there is one such name at a time
    int m_error = 0;
    NamingRoute m_route = NamingRoute::None;
};

} // namespace vulo::keyfile
