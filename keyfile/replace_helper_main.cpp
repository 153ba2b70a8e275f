// vulo-key-replace: puts a finished unnamed key file, handed over as descriptor 3, in the place of the key
// file named by its one argument. Started by the writer with every signal blocked and in a session of its
// own, so that nothing aimed at the program or its process group ends it between link and rename. Exits
// with 0 or the error number of the step that failed.
#include "keyfile/link_into_place.h"

#include <cerrno>

int main(int argc, char** argv) {
    if (argc != 2) {
        return EINVAL;
    }
    return vulo::keyfile::linkAndRename(vulo::keyfile::ReplaceHelperFile, argv[1]);
}
