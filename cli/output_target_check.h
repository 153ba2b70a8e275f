// What can be known about an output target before a table is made that takes seconds to make.
#pragma once

#include "key_file_output.h"

#include <optional>
#include <string>

namespace vulo::cli {

// The failure writing to `path` would end in for reasons known now: an existing file without `replace`,
// a name that is no regular file, a folder that is missing or takes no new files. Nothing when the target
// looks writable; the write itself still checks everything again, because the folder can change meanwhile.
std::optional<WriteResult> checkOutputTarget(const std::string& path, bool replace);

} // namespace vulo::cli
