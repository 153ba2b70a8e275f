// One malloc arena for the whole process, through glibc's own setting.
#include "platform/memory.h"

#include <malloc.h>

namespace vulo::platform {

void keepOneMemoryArena() {
    ::mallopt(M_ARENA_MAX, 1);
}

} // namespace vulo::platform
