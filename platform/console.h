// The console a command-line program meets: its standard streams, whether they are terminals, its
// arguments as the user typed them, and text for standard error.
#pragma once

#include "platform/file_handle.h"

#include <string>
#include <string_view>
#include <vector>

namespace vulo::platform {

enum class StandardStream { Input, Output, Error };

// The open file behind a standard stream; output through it is written byte for byte, never translated.
FileHandle standardHandle(StandardStream stream);

bool isTerminal(FileHandle file);

// Open, but for reading only (1</dev/null).
bool openForReadingOnly(FileHandle file);

// The program's arguments after its name, in UTF-8: on Linux the bytes the system holds, on Windows the
// command line as the system keeps it in UTF-16, so that no name is squeezed into a code page.
std::vector<std::string> programArguments(int argc, char** argv);

// Writes all of the UTF-8 `text` to `file`, the open file of standard output, as its reader reads it: on a
// Windows console as characters, through the console's wide-character call, since a console shows bytes
// in its own code page (850 in a German cmd: "Pr├╝fcode"); to anything else byte for byte, exactly as
// given, so that a file or pipe gets on Windows the same UTF-8 bytes as on Linux, and a Linux terminal
// takes UTF-8 as it is. 0 or the error number.
int writeOutputText(FileHandle file, std::string_view text);

// Writes UTF-8 text whose lines end in "\n" to standard error as the system's users read it: on a Windows
// console as characters, to a Windows file or pipe with CR LF line ends. Allocates nothing, so that it
// still works when memory has run out; 0 or the error number.
int writeErrorText(std::string_view text) noexcept;

} // namespace vulo::platform
