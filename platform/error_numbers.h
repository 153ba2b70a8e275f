// The error numbers the programs word, on every system: <cerrno> where the system's C library lacks one
// (MinGW has no EDQUOT or ESTALE), a number above all of its own.
#pragma once

#include <cerrno>

#ifndef EDQUOT
#define EDQUOT 150
#endif
#ifndef ESTALE
#define ESTALE 151
#endif
