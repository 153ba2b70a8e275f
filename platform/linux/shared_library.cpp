// Loading a shared library through the system's dynamic loader.
#include "platform/shared_library.h"

#include <dlfcn.h>

namespace vulo::platform {

void* loadSharedLibrary(const char* name) {
    return ::dlopen(name, RTLD_NOW | RTLD_LOCAL);
}

void* symbolOf(void* library, const char* symbol) {
    return library != nullptr ? ::dlsym(library, symbol) : nullptr;
}

} // namespace vulo::platform
