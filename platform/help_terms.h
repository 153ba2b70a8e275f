// Where the help of the command-line program speaks of the system's own things, it speaks in the system's
// own terms: its random source, how a key file is kept to its owner, which names are never replaced, how
// an index is printed, a reader that stops early, and the system's own way of asking a program for help.
// German passages, each in the lines the help shows it in ("\n" between them), so that each system's
// help reads as written for it rather than as another's with words swapped.
#pragma once

#include <string_view>

namespace vulo::platform {

struct HelpTerms {
    // The ways of asking for the help, as the synopsis lists them before "| --version".
    std::string_view helpForms;
    // The system's own way of asking a program for its help, taken beside --help and -h; empty where the
    // system has none of its own.
    std::string_view helpSwitch;
    // The texts of the options whose work differs between the systems.
    std::string_view systemSourceText; // --source system: the random source
    std::string_view outputText;       // --output: who may read and change a key file
    std::string_view forceText;        // --force: which names are never replaced
    std::string_view indexText;        // --index: how the index is printed
    // The sentence of the exit status on a reader that stops early, with the line before it from
    // "Zufallsquelle des Systems." on.
    std::string_view stoppedReader;
};

const HelpTerms& helpTerms();

} // namespace vulo::platform
