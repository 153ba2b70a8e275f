// German texts for what goes wrong on the command line: system errors, kinds of files, echoed arguments.
#pragma once

#include <string>
#include <string_view>

namespace vulo::cli {

enum class FileAccess { Read, Write };

// The cause behind a system error number in German, e.g. "der Datenträger ist voll".
std::string systemErrorText(int error, FileAccess access);

// What a name is when it is not a regular file ("ein Ordner", "ein FIFO", ...), from its st_mode.
std::string fileKindText(unsigned mode);

// Why vulo-table leaves a name alone that is no regular file; completes "„NAME“ ...".
std::string notAFileText(unsigned mode);

// An argument as it may stand in a one-line message: in quotes, unprintable bytes and bytes that are not
// UTF-8 escaped as \xNN, and a long one shortened in the middle.
std::string shownArgument(std::string_view argument);

// `message` with every control character escaped, so it is one line whatever it was built from.
std::string oneLine(std::string_view message);

} // namespace vulo::cli
