// Reading a file that claims to be a key file without trusting its size, its kind or its writer.
#pragma once

#include "platform/console.h"
#include "platform/file_system.h"

#include <cstddef>
#include <optional>
#include <string>

namespace vulo::keyfile {

struct BoundedInput {
    std::string bytes;                            // at most limit + 1 bytes
    int error = 0;                                // errno when the name could not be opened or read
    std::optional<platform::FileKind> notRegular; // what the name is when it is no regular file
    bool tooLong = false; // there is more than `limit` bytes; `bytes` holds the first limit + 1
    std::optional<platform::FileIdentity> file; // which file was read, to tell it from one to be written

    bool ok() const { return error == 0 && !notRegular; }
};

// Reads `path` ("-": the open file `standardInput`) up to `limit` bytes and one more. Opening never waits
// for a writer, and only a regular file is read by name; standard input is read with the same bound.
BoundedInput readBoundedInput(
    const std::string& path, std::size_t limit,
    platform::FileHandle standardInput = platform::standardHandle(platform::StandardStream::Input),
    platform::FileSystem& files = platform::hostFileSystem());

} // namespace vulo::keyfile
