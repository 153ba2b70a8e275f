// The parts of the toolkit's message boxes and file dialogs that only Qt's private names reach.
#pragma once

namespace vulo::ui {

// From now on, in every message box of plain text and every file dialog of the process: a box's text reads
// for the ear (a check code spelled) as the eye reads it as words; a file dialog's caption of its file types
// labels their list; and a save dialog's proposed name is selected only once the dialog is the active
// window, not as it appears. Qt offers none of this but through the names of its own children; each stands
// in 6.8 as in 6.4, so it stays on for every version (the names are listed where they are used).
void readDialogPartsAsTheWindowWants();

} // namespace vulo::ui
