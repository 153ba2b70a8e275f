// vulo-key-replace: puts a finished unnamed key file, handed over as descriptor 3, in the place of the key
// file NAME in the folder handed over as descriptor 4, through the hidden name HIDDEN; with "--checked
// DEVICE INODE" only in the place of that very file, and with "--source DEVICE INODE" never in the place
// of that one. Started by the writer with every signal blocked and in a session of its own, so that
// nothing aimed at the program or its process group ends it between link and exchange. It trusts no
// caller: it takes names, never paths, so every step lands in the folder it was handed, and what it
// replaces must be a regular file, checked in the step that replaces it. Its exit status says how that
// step ended (see link_into_place.h). Descriptor 5, where the writer hands one over, is the user's lock
// on the folder: the helper only keeps it open, so that the lock lasts until its step is over.
#include "keyfile/link_into_place.h"

#include <string>
#include <vector>

int main(int argc, char** argv) {
    using namespace vulo::keyfile;
    const auto request = parseReplaceHelperArguments(std::vector<std::string>(argv, argv + argc));
    if (!request) {
        return BadArgumentsExit;
    }
    FileSystem& files = vulo::platform::hostFileSystem();
    vulo::platform::Folder folder{.path = "/proc/self/fd/4", .handle = ReplaceHelperFolder, .identity = {}};
    const vulo::platform::FileFacts facts = files.lookAtOpen(folder.handle);
    if (facts.error != 0 || facts.kind != FileKind::Folder) {
        return BadArgumentsExit;
    }
    folder.identity = facts.identity;
    return exitStatusOf(
        linkAndExchange(files, folder, ReplaceHelperFile, request->hidden, request->name, request->guard));
}
