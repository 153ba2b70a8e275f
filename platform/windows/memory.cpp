// Windows' heap reserves no address space per thread: nothing to steer.
#include "platform/memory.h"

namespace vulo::platform {

void keepOneMemoryArena() {}

} // namespace vulo::platform
