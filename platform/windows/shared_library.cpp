// Loading a shared library through the Windows loader.
#include "platform/shared_library.h"

#include <windows.h>

namespace vulo::platform {

void* loadSharedLibrary(const char* name) {
    return reinterpret_cast<void*>(::LoadLibraryA(name));
}

void* symbolOf(void* library, const char* symbol) {
    return library != nullptr
               ? reinterpret_cast<void*>(::GetProcAddress(static_cast<HMODULE>(library), symbol))
               : nullptr;
}

} // namespace vulo::platform
