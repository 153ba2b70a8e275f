// Loading a shared library while the program runs, for calls that are made seldom.
#pragma once

namespace vulo::platform {

// The library `name` (a file name the system's loader looks for), loaded with all its symbols resolved and
// kept to itself; null where it cannot be loaded. It stays loaded for the rest of the program.
void* loadSharedLibrary(const char* name);

// The address of `symbol` in a library from loadSharedLibrary; null where it has none.
void* symbolOf(void* library, const char* symbol);

} // namespace vulo::platform
