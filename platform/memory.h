// How the C library hands out memory, where the programs must steer it.
#pragma once

namespace vulo::platform {

// Keeps the allocator to one arena for all threads. glibc reserves 64 MB of address space for each
// thread's own arena; under an address-space limit two or three of them leave no room for the next
// thread's stack, and the toolkit then waits for a thread that never started. Call it first thing in main.
void keepOneMemoryArena();

} // namespace vulo::platform
