// A bounded read: an open that never waits, a check of the kind of file, then at most one byte past the
// limit.
#include "keyfile/bounded_read.h"

namespace vulo::keyfile {
namespace {

// Fills `input.bytes` from `fd` until end of file or limit + 1 bytes.
void readUpTo(platform::FileSystem& system, platform::FileHandle fd, std::size_t limit, BoundedInput& input) {
    input.bytes.resize(limit + 1);
    std::size_t filled = 0;
    while (filled < input.bytes.size()) {
        std::size_t got = 0;
        input.error = system.readSome(fd, input.bytes.data() + filled, input.bytes.size() - filled, got);
        if (input.error != 0 || got == 0) {
            break;
        }
        filled += got;
    }
    input.bytes.resize(filled);
    input.tooLong = filled > limit;
}

// Standard input may be a file too, and may be the very file that is to be written.
std::optional<platform::FileIdentity> identify(platform::FileSystem& system, platform::FileHandle fd) {
    const platform::FileFacts facts = system.lookAtOpen(fd);
    return facts.error == 0 ? std::optional(facts.identity) : std::nullopt;
}

} // namespace

BoundedInput readBoundedInput(const std::string& path, std::size_t limit, platform::FileHandle standardInput,
                              platform::FileSystem& system) {
    BoundedInput input;
    if (path == "-") {
        input.file = identify(system, standardInput);
        readUpTo(system, standardInput, limit, input);
        return input;
    }
    platform::FileHandle fd = platform::NoFile;
    input.error = system.openToRead(path, fd);
    if (input.error != 0) {
        return input;
    }
    const platform::FileFacts facts = system.lookAtOpen(fd);
    if (facts.error != 0) {
        input.error = facts.error;
    } else if (facts.kind != platform::FileKind::Regular) {
        input.notRegular = facts.kind;
    } else {
        input.file = facts.identity;
        readUpTo(system, fd, limit, input);
    }
    system.closeFile(fd);
    return input;
}

} // namespace vulo::keyfile
