// The help's terms on Linux: getrandom, mode 0600, FIFOs and sockets, lp, head.
#include "platform/help_terms.h"

namespace vulo::platform {

// Hands out one fixed set of German help texts in their Linux wording, shared by every caller
// through a constant reference.
const HelpTerms& helpTerms() {
    // Static storage keeps the returned reference valid until the program ends, and constexpr
    // leaves nothing to set up at run time. The fields have to stay in the order in which
    // HelpTerms declares them. Adjacent literals join without a separator, so each break needs its
    // own \n or trailing space; only stoppedReader also ends with a line break.
    static constexpr HelpTerms terms{
        .helpForms = "--help",
        .helpSwitch = "",
        .systemSourceText = "die Zufallszüge jedes Schritts aus der kryptographischen Zufallsquelle\n"
                            "des Systems (getrandom), gleichverteilt; Tabelle sofort fertig (Vorgabe);\n"
                            "nicht mit --clock oder --tick",
        .outputText = "Schlüsseldatei schreiben (Tabelle und CR LF) statt auf die Standardausgabe;\n"
                      "die Datei ist immer nur für ihren Eigentümer les- und schreibbar (0600),\n"
                      "auch eine ersetzte; - als DATEI gibt es nicht (ohne --output geht die Ausgabe\n"
                      "auf die Standardausgabe)",
        .forceText = "eine vorhandene gewöhnliche DATEI ersetzen; Ordner, Gerätedateien, FIFOs,\n"
                     "Sockets und symbolische Verknüpfungen werden nie ersetzt oder durchschrieben",
        .indexText = "Verzeichnis zum Entschlüsseln: alle Gruppen von DATEI alphabetisch mit\n"
                     "Seite, Zeile und Spalte, mehrfach stehende mit *; jede Zeile höchstens\n"
                     "74 Zeichen, so dass lp -o media=A4 INDEX (oder media=Letter) sie ohne\n"
                     "Umbruch druckt; INDEX darf nicht DATEI selbst sein",
        .stoppedReader = "Zufallsquelle des Systems. Auch wenn der Leser einer Pipe vorzeitig aufhört "
                         "(vulo-table ... | head),\n"
                         "endet vulo-table so, mit einer Meldung statt still.\n",
    };
    return terms;
}

} // namespace vulo::platform
