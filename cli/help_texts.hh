// The help texts of the command line, in German like the rest of the program.
#pragma once

#include <string_view>

namespace bukiva::cli {

inline constexpr std::string_view kVersion = "bukiva 1.0\n";

inline constexpr std::string_view kUsage =
    R"(Aufruf:
  bukiva                      das Programm im Vollbild
  bukiva -h | --help          diese Hilfe
  bukiva --version            die Programmversion
  bukiva export [-f FORMAT] [--marked] [-o DATEI] KARTEI
  bukiva import [-f FORMAT] [--encoding KODIERUNG] [--dry-run] DATEI KARTEI
  bukiva list   [-f FORMAT] [--sort FELD[,FELD...]] [--search TEXT] [--field FELD]
                [--lent | --borrowed | --overdue [DATUM]] KARTEI
  bukiva check  KARTEI
  bukiva BEFEHL --help        die Hilfe zu einem Befehl

KARTEI ist NAME oder NAME.BIB, mit oder ohne Verzeichnis; Groß- und Kleinschreibung
zählen nicht. Texte werden als UTF-8 gelesen und geschrieben.
Formate: csv (Vorgabe), tsv, json, jsonl; bibtex nur für export; text nur für list.
Spalten: Nr, Markiert, Autor, Titel, Untertitel, Reihe, Sachgebiet, Verlag, Band, ISBN,
Jahr, Auflage, Seiten, Preis, Standort, Geliehen von, Rückgabetermin, Verliehen an,
Verliehen am, Bemerkung 1, Bemerkung 2.

Rückgabewert: 0 Erfolg, 1 Befunde (check) oder keine passende Karte (list),
2 falscher Aufruf oder nicht lesbare Datei.
)";

inline constexpr std::string_view kExportHelp =
    R"(Aufruf: bukiva export [-f FORMAT] [--marked] [-o DATEI] KARTEI

Schreibt die Karten der Kartei in ein Austauschformat (UTF-8).
  -f, --format FORMAT   csv (Vorgabe), tsv, json, jsonl oder bibtex
      --marked          nur die markierten Karten
  -o, --output DATEI    Zieldatei; - oder ohne Angabe: Standardausgabe
      --delimiter Z     Trennzeichen für csv, z. B. ';' für Tabellen mit deutschen Einstellungen
      --bom             csv mit Byte-Order-Mark, für Tabellenprogramme, die es brauchen
  -h, --help            diese Hilfe

Beispiel: bukiva export -f csv -o buecher.csv BUKIVA
)";

inline constexpr std::string_view kImportHelp =
    R"(Aufruf: bukiva import [-f FORMAT] [--encoding KODIERUNG] [--dry-run] DATEI KARTEI

Hängt die Karten aus DATEI (- für die Standardeingabe) an das Ende der Kartei an und legt
die Kartei an, wenn es sie noch nicht gibt. Die Spalten werden an ihren Namen erkannt
(deutsch oder englisch, auch "Author l-f", "ISBN13", "Number of Pages", "Year Published",
"Publisher", "Bookshelves"); "Nr" wird übergangen, "Markiert" setzt die Marke. Die Exporte
von Goodreads, LibraryThing (csv, tsv, json), Calibre (csv, json) und Android-Sammlungen
("author_details") werden an ihren Spalten erkannt und Feld für Feld übernommen.
Text anderer Schriften wird in lateinische Buchstaben umschrieben, Zeichen, die Codepage 437
nicht kennt, ersetzt, zu lange Werte gekürzt; jede solche Änderung wird gemeldet. Eine nicht
lesbare Zeile oder eine Zeile mit mehr oder weniger Werten als die Kopfzeile Spalten hat
bricht ab, bevor etwas geschrieben wird. xlsx- und ods-Dateien bitte als CSV speichern.
  -f, --format FORMAT   csv, tsv, json oder jsonl; ohne Angabe nach der Endung von DATEI
      --delimiter Z     Trennzeichen für csv; ohne Angabe aus der Kopfzeile (, ; oder Tab)
      --encoding K      utf-8, cp1252, latin1 oder cp437; ohne Angabe UTF-8, und eine
                        Datei, die kein UTF-8 ist, wird als Windows-1252 gelesen
      --dry-run         alles prüfen und melden, nichts schreiben
  -h, --help            diese Hilfe

Beispiel: bukiva import buecher.csv BUKIVA
)";

inline constexpr std::string_view kListHelp =
    R"(Aufruf: bukiva list [-f FORMAT] [--sort FELD[,FELD...]] [--search TEXT] [--field FELD]
                   [--lent | --borrowed | --overdue [DATUM]] KARTEI

Zeigt Karten der Kartei, ausgewählt und sortiert.
  -f, --format FORMAT   text (Vorgabe: Tabelle in Terminalbreite), csv, tsv, json, jsonl
      --sort FELDER     nach Feldern sortieren, deutsche Wörterbuchreihenfolge;
                        Jahr, Auflage, Seiten und Band nach Zahlenwert
      --search TEXT     nur Karten, die TEXT enthalten (Groß-/Kleinschreibung egal,
                        ä/ö/ü auch als ae/oe/ue)
      --field FELD      --search nur in diesem Feld
      --lent            nur verliehene Karten (Verliehen an ausgefüllt)
      --borrowed        nur geliehene Karten (Geliehen von ausgefüllt)
      --overdue [DATUM] verliehene oder geliehene Karten, deren Rückgabetermin vor DATUM
                        (Vorgabe: heute) liegt; DATUM als T.M.JJJJ, T.M.JJ oder JJJJ-MM-TT
      --delimiter Z     Trennzeichen für csv
      --bom             csv mit Byte-Order-Mark
  -h, --help            diese Hilfe

Rückgabewert 1, wenn keine Karte passt.
Beispiel: bukiva list --sort Autor,Titel --search goethe BUKIVA
)";

inline constexpr std::string_view kCheckHelp =
    R"(Aufruf: bukiva check KARTEI

Prüft die drei Dateien der Kartei und meldet jeden Befund in einer Zeile: Zähldatei gegen
die Länge der Kartendatei, zu kurze Markierungsdatei, Längenbytes über dem Höchstwert
eines Feldes, Prüfziffern von ISBN-10 und ISBN-13, Karten mit gleicher ISBN und Karten
mit gleichem Autor und Titel.
  -h, --help            diese Hilfe

Rückgabewert: 0 ohne Befund, 1 mit Befunden, 2 bei einem Fehler.
Beispiel: bukiva check BUKIVA
)";

}  // namespace bukiva::cli
