// German fragments for what goes wrong with key files, from which the window builds its sentences and
// vulo-table its one-line messages: file errors, names that are no regular file, layout faults; and how
// a name or a line from outside is quoted.
#pragma once

#include "keyfile/key_file_layout.h"
#include "keyfile/write_result.h"

#include <string>
#include <string_view>

namespace vulo::keyfile {

enum class FileAccess { Read, Write };

// The cause behind a system error number, lower case, no full stop: "der Datenträger ist voll". An error
// outside the key files' own table gets the system's German text, else "Systemfehler N".
std::string errorCause(int error, FileAccess access);

// True when `error` has a wording of its own here, not the system's text or a bare number.
bool hasOwnWording(int error);

// Why a name that ends in "/" is not written when nothing stands there; completes "„NAME“ …".
std::string noFileNameText();

// What a name is when it is not a regular file ("ein Ordner", "ein FIFO (benannte Pipe)", ...).
std::string fileKindText(platform::FileKind kind);

// Why a name that is no regular file is not written; completes "„NAME“ …".
std::string notAFileText(platform::FileKind kind);

// What stands at a name that changed between the check and the step that replaces, by its kind; completes
// "„NAME“ …".
std::string changedTargetText(platform::FileKind kind);

// Why a file was not replaced when its replace helper did not do its step or the wait for it was stopped
// (HelperFailed, Stopped), naming the helper; completes "„NAME“ …".
std::string notReplacedText(const WriteResult& result);

// Why nothing was named when the folder of the name was moved or swapped for another during the write
// (FolderMoved), or another save into the same folder did not end in time (FolderBusy); completes
// "„NAME“ …".
std::string folderMovedText();
std::string folderBusyText();

// For a file written into its folder while that folder was moved away (WriteResult::folderMovedMeanwhile);
// completes "„NAME“ …".
std::string movedWithFolderText();

// For a save that counts although its wait was stopped (WriteResult::finishedAfterStop).
std::string finishedAfterStopText();

// Why an index is not written onto the key file it is made from, which is `keyFile` ("die Schlüsseldatei",
// "dieselbe Datei wie „k.VUL“"): found before the write, and found in the step that replaces, which leaves
// it alone. Each completes "„NAME“ …".
std::string indexOntoKeyFileText(const std::string& keyFile);
std::string indexOntoKeyFileMeanwhileText(const std::string& keyFile);

// Where a hidden copy lies that a stopped or failed replace could not remove (WriteResult::copyLeft).
std::string copyLeftText(const std::string& path);

// Why the system's random source gave no bytes, from the error number its fetch failed with.
std::string randomSourceCause(int error);

// Why a regular file cannot be replaced; completes "„NAME“ …".
std::string unreplaceableText(ReplaceBlocker blocker);

// The first fault of a reading that is not well formed, naming its line and what stands there:
// "Zeile 2 der Datei: „Seite 2“ statt „Seite 1“".
std::string layoutFaultText(const KeyFileReading& reading);

// Why text read as a key file is none: the first fault, after the note that there was more than a key
// file can hold when the read stopped at that limit (`tooLong`).
std::string notAKeyFileText(const KeyFileReading& reading, bool tooLong);

// Text from outside as it may stand in a message: in German quotes, control characters, bytes that are
// not UTF-8 and characters that change the direction of text escaped as \xNN (and a backslash that would
// read as the start of such an escape doubled), a long one shortened in the middle.
std::string quote(std::string_view text);

// Text from outside escaped and shortened as quote() does, without the quotes, for a sentence that names
// it bare.
std::string unquoted(std::string_view text);

// `message` with every control character escaped, so it is one line whatever it was built from.
std::string oneLine(std::string_view message);

// A fragment as a sentence: the first letter in upper case and a full stop at the end.
std::string asSentence(std::string fragment);

} // namespace vulo::keyfile
