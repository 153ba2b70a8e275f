// vulo-key-replace: puts a finished unnamed key file, handed over as descriptor 3, in the place of the key
// file named by its first argument; with "--checked DEVICE INODE" only in the place of that very file, and
// with "--source DEVICE INODE" never in the place of that one. Started by the writer with every signal
// blocked and in a session of its own, so that nothing aimed at the program or its process group ends it
// between link and exchange. It trusts no caller: what it replaces must be a regular file, checked in the
// step that replaces it. Its exit status says how that step ended (see link_into_place.h).
#include "keyfile/link_into_place.h"

#include <string>
#include <vector>

int main(int argc, char** argv) {
    const auto parsed =
        vulo::keyfile::parseReplaceHelperArguments(std::vector<std::string>(argv, argv + argc));
    if (!parsed) {
        return vulo::keyfile::BadArgumentsExit;
    }
    const auto& [path, guard] = *parsed;
    return vulo::keyfile::exitStatusOf(vulo::keyfile::linkAndExchange(
        vulo::platform::hostSystem(), vulo::keyfile::ReplaceHelperFile, path, guard));
}
