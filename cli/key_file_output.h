// Writing a key file so that a failure never leaves a half-written or damaged file behind.
#pragma once

#include <string>
#include <string_view>

namespace vulo::cli {

enum class WriteOutcome { Written, AlreadyExists, Failed };

struct WriteResult {
    WriteOutcome outcome = WriteOutcome::Failed;
    std::string reason; // the system's words for a failure
};

// Writes beside `path`, flushes to disk, then moves the file into place; owner-only permissions.
// Without `replace` an existing `path` is never touched.
WriteResult writeKeyFile(const std::string& path, std::string_view bytes, bool replace);

} // namespace vulo::cli
