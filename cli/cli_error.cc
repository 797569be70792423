/*
 * Turns error numbers into short German phrases and writes messages to standard error. The two
 * number tables must stay apart because the same number differs between them: 5 is an I/O error as
 * errno on Linux, but "Zugriff verweigert" as a run-time code. Numbers without a phrase come back
 * as "Fehler N". Tell adds the program's prefix and leaves the writing to TellLine.
 */
#include "cli/cli_error.hh"

#include <cerrno>
#include <cstdio>

#include "text/shown_text.hh"

namespace bukiva::cli {

std::string ErrnoReason(int err) {
  switch (err) {
    case ENOENT: return "nicht gefunden";
    case EACCES: case EPERM: return "Zugriff verweigert";
    case ENOSPC: case EDQUOT: return "kein Platz auf dem Datenträger";
    case EISDIR: return "ist ein Verzeichnis";
    case ENOTDIR: return "Pfad nicht gefunden";
    case EROFS: return "Datenträger schreibgeschützt";
    case EFBIG: return "Datei zu groß";
    case EPIPE: return "Empfänger beendet";
    case EIO: return "Ein-/Ausgabefehler";
    case EBADF: return "nicht geöffnet";
    default: return "Fehler " + std::to_string(err);
  }
}

std::string RunTimeReason(int code) {
  switch (code) {
    case 2: return "nicht gefunden";
    case 3: return "Pfad nicht gefunden";
    case 5: return "Zugriff verweigert";
    case 100: return "Datei kürzer als erwartet";
    case 101: return "Schreiben fehlgeschlagen";
    case 106: return "keine Zahl in der Zähldatei";
    case 201: return "Kartennummer außerhalb des Bereichs";
    case 203: return "zu wenig Speicher";
    default: return "Fehler " + std::to_string(code);
  }
}

void TellLine(std::string_view line) {
  // The line break is added after the conversion, which would otherwise show it as an escaped
  // control character.
  std::string text = ShownMessage(line);
  text += '\n';
  std::fwrite(text.data(), 1, text.size(), stderr);
}

void Tell(std::string_view message) {
  TellLine("bukiva: " + std::string(message));
}

}  // namespace bukiva::cli
