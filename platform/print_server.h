// The print server asked directly, through the CUPS library loaded only when the user prints.
#pragma once

namespace vulo::platform {

// Asks the print server for its default printer on a connection of its own with a bounded wait. The
// library's own connection, which Qt uses, waits a minute or more for each request to a server that
// accepts and then stays silent, and all of it on the window's thread. False when the server does not
// answer in time, or the library cannot be loaded.
bool printServerAnswers(int patienceSeconds);

// Whether the print server refused the last request made on this thread, as the CUPS library keeps it.
// Qt hands a finished job to the server and ignores the answer.
bool printServerRefusedLastRequest();

} // namespace vulo::platform
