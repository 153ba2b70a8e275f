// A program's handling of the signals that end it, for either program that writes key files: no named
// temporary key file is left behind. Installed by the program itself; the writer installs nothing.
#pragma once

namespace vulo::keyfile {

// Lets SIGINT, SIGTERM and SIGHUP remove the key writer's named temporary file, if one is being filled,
// and then end the program as they would have without a handler. A signal the program was started with
// ignored (nohup) stays ignored.
void removeTemporaryFileOnEndingSignals();

} // namespace vulo::keyfile
