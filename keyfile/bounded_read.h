// Reading a file that claims to be a key file without trusting its size, its kind or its writer.
#pragma once

#include <cstddef>
#include <string>
#include <sys/types.h>
#include <unistd.h>

namespace vulo::keyfile {

struct BoundedInput {
    std::string bytes;           // at most limit + 1 bytes
    int error = 0;               // errno when the name could not be opened or read
    unsigned notRegularMode = 0; // st_mode when the name is something other than a regular file
    bool tooLong = false;        // there is more than `limit` bytes; `bytes` holds the first limit + 1
    dev_t device = 0;            // which file was read, to tell it from a file that is to be written
    ino_t inode = 0;

    bool ok() const { return error == 0 && notRegularMode == 0; }
};

// Reads `path` ("-": the open file `standardInput`) up to `limit` bytes and one more. Opening never waits
// for a writer, and only a regular file is read by name; standard input is read with the same bound.
BoundedInput readBoundedInput(const std::string& path, std::size_t limit, int standardInput = STDIN_FILENO);

} // namespace vulo::keyfile
