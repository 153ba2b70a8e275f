// The help's terms on Windows: BCryptGenRandom, a key file only its own user may open, Windows' device
// names and links, printing from Notepad, more; and /? for the help, as Windows programs take it.
#include "platform/help_terms.h"

namespace vulo::platform {

// Hands out one constant table of wording, built at compile time, so every call returns a
// reference to the same object and no start-up order or locking matters. The texts describe
// behaviour that is coded elsewhere: the owner-only promise in outputText rests on the protected
// one-entry access list of OwnerOnlyAccess, so a change there has to be followed here.
const HelpTerms& helpTerms() {
    // Designated initializers must keep the order in which HelpTerms declares its members.
    // Adjacent literals are joined without a separator, so each inner line carries its own \n;
    // only stoppedReader also ends with one.
    static constexpr HelpTerms terms{
        .helpForms = "--help | /?",
        .helpSwitch = "/?",
        .systemSourceText = "die Zufallszüge jedes Schritts aus der kryptographischen Zufallsquelle\n"
                            "von Windows (BCryptGenRandom), gleichverteilt; Tabelle sofort fertig\n"
                            "(Vorgabe); nicht mit --clock oder --tick",
        .outputText = "Schlüsseldatei schreiben (Tabelle und CR LF) statt auf die Standardausgabe;\n"
                      "die Datei ist immer nur für den eigenen Windows-Benutzer les- und schreibbar\n"
                      "(ihre Berechtigungen nennen nur ihn und erben nichts vom Ordner), auch eine\n"
                      "ersetzte; - als DATEI gibt es nicht (ohne --output geht die Ausgabe auf die\n"
                      "Standardausgabe)",
        .forceText = "eine vorhandene gewöhnliche DATEI ersetzen; Ordner, Gerätenamen (NUL, CON,\n"
                     "COM1 ...), Pipes, symbolische Verknüpfungen und Verzeichnisverbindungen\n"
                     "werden nie ersetzt oder durchschrieben",
        .indexText = "Verzeichnis zum Entschlüsseln: alle Gruppen von DATEI alphabetisch mit\n"
                     "Seite, Zeile und Spalte, mehrfach stehende mit *; jede Zeile höchstens\n"
                     "74 Zeichen, so dass der Editor von Windows (Notepad) sie auf A4 oder Letter\n"
                     "ohne Umbruch druckt; INDEX darf nicht DATEI selbst sein",
        .stoppedReader =
            "Zufallsquelle des Systems. Auch wenn der Leser einer Pipe vorzeitig aufhört (etwa more, mit Q\n"
            "beendet: vulo-table ... | more), endet vulo-table so, mit einer Meldung statt still.\n",
    };
    // The reference stays valid after the return because terms is static.
    return terms;
}

} // namespace vulo::platform
