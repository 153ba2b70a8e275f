// vulo-key-replace: puts a finished unnamed key file, handed over as descriptor 3, in the place of the key
// file named by its first argument; with a device and an inode number after it, only in the place of that
// very file. Started by the writer with every signal blocked and in a session of its own, so that nothing
// aimed at the program or its process group ends it between link and exchange. It trusts no caller: what
// it replaces must be a regular file, checked in the step that replaces it. Exits with 0, TargetChanged or
// the error number of the step that failed.
#include "keyfile/link_into_place.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <optional>

namespace {

std::optional<std::uint64_t> number(const char* text) {
    std::uint64_t value = 0;
    const char* end = text + std::strlen(text);
    const auto [stop, error] = std::from_chars(text, end, value);
    return error == std::errc() && stop == end && stop != text ? std::optional(value) : std::nullopt;
}

} // namespace

int main(int argc, char** argv) {
    std::optional<vulo::keyfile::FileIdentity> checked;
    if (argc == 4) {
        const auto device = number(argv[2]);
        const auto inode = number(argv[3]);
        if (!device || !inode) {
            return EINVAL;
        }
        checked = vulo::keyfile::FileIdentity{*device, *inode};
    } else if (argc != 2) {
        return EINVAL;
    }
    return vulo::keyfile::linkAndExchange(vulo::keyfile::ReplaceHelperFile, argv[1], checked);
}
