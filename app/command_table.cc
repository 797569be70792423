/*
 * Ties the texts and keys of the menus to the functions that carry the commands out. CommandTable
 * holds one static record per command, and ShownCommands copies the visible halves out for the
 * menu bar. When the bar returns a code, Dispatch gets the record from CommandFor, runs its action
 * and then applies then_menu unless that is kSameMenu. A code without a record may still be a help
 * code, which ShowHelpForCode turns into a topic. Actions answer through app.loop: menu_to_open
 * for the next pass of the main loop, quit to end it.
 */
#include "app/command_table.hh"

#include "commands/card_commands.hh"
#include "commands/card_display.hh"
#include "commands/catalogue_commands.hh"
#include "commands/export_marked.hh"
#include "commands/info_window.hh"
#include "commands/marking.hh"
#include "commands/marking_commands.hh"
#include "commands/print_commands.hh"
#include "commands/search.hh"
#include "commands/setup_commands.hh"
#include "commands/shell_command.hh"
#include "menus/help_file.hh"
#include "menus/help_viewer.hh"
#include "menus/menu_tables.hh"
#include "text/cp437.hh"

namespace bukiva {

namespace {

// A command with its parameter (the kind of search, the print job, ...) bound in the record.
template <auto Action, auto kParameter>
void With(App& app) {
  // Both template arguments are constants, so each instantiation is an ordinary function of type
  // void(App&) and fits Command::action, which as a plain function pointer can carry no bound
  // value. With<SearchCards, SearchKind::kTitle>, for example, calls SearchCards(app,
  // SearchKind::kTitle).
  Action(app, kParameter);
}

// kNewCard and kLastCard are the records whose command the dispatcher guards itself.
void NewIfOpen(App& app) {
  // The record holds kSameMenu because Dispatch applies then_menu after this early return as well;
  // a fixed menu there would be selected even though no card was made.
  if (!app.RequireCatalogue()) return;
  NewCard(app);  // selects KARTEIKARTE when it stores a card
}
// Selects its menu itself, past the guard, for the same reason as NewIfOpen: with
// kMenuSuchfunktionen in the record, the selection would move there even when no catalogue is
// open.
void LastIfOpen(App& app) {
  if (!app.RequireCatalogue()) return;
  LastCard(app);
  app.loop.menu_to_open = kMenuSuchfunktionen;
}

void ToggleShadow(App& app) {
  // A reference, so the toggle changes the session's own setting, part of the colours that
  // MenuContextOf hands to the menus on the next pass.
  int& shadow = app.session.colours.shadow;
  // Only 1 counts as on: 1 becomes 0, and any other value, be it 0 or a stray 5, becomes 1, so the
  // setting is 0 or 1 after one call.
  shadow = shadow == 1 ? 0 : 1;
}

// Only raises the flag. RunMainLoop tests it once Dispatch has returned, so EndProgram still gets
// to write the profile and clear the screen; ending the process here would skip both. Any answer
// but yes leaves the loop running, with ENDE preselected by the record.
void Quit(App& app) {
  if (app.AskYesNo(Cp(" Wollen Sie \"BUKIVA\" beenden ? ")) == Answer::kYes) app.loop.quit = true;
}

using K = std::vector<KeyCode>;

}  // namespace

// Labels and status texts as the user sees them, in UTF-8; the menus convert them.
const std::vector<Command>& CommandTable() {
  // Built on the first call and kept until the program ends, so references and pointers into it
  // stay valid. A record is the shown half in inner braces, the action, then the menu to
  // preselect. The inner names must follow the declaration order of MenuCommand, and those left
  // out keep their defaults. Labels carry their own padding: the DATEI items are 18 characters
  // wide, key name included. A help key is two numbers of two places each, so item 10 of menu 4 is
  // " 410", with no blank between them.
  static const std::vector<Command> table = {
      // DATEI
      {{.code = codes::kLoadCatalogue, .menu = kMenuDatei, .label = "Laden           F3",
        .hot_letter = 'L', .keys = K{keys::kF3},
        .status = "Einladen einer Datei von Diskette/Platte", .help_key = " 1 1"},
       LoadCatalogue, kMenuDatei},
      {{.code = codes::kNewCatalogue, .menu = kMenuDatei, .label = "Neue Datei anlegen",
        .hot_letter = 'N', .status = "Erstellung einer neuen Datei", .help_key = " 1 2"},
       NewCatalogue, kMenuDatei},
      {{.code = codes::kShowDirectory, .menu = kMenuDatei, .label = "Verzeichnis       ",
        .hot_letter = 'V', .status = "Aktuelles DOS Verzeichnis ansehen", .help_key = " 1 3",
        .blank_row_before = true},
       ShowDirectory, kMenuDatei},
      {{.code = codes::kDeleteCatalogue, .menu = kMenuDatei, .label = "Löschen           ",
        .status = "Datei auf dem Datenträger löschen", .help_key = " 1 4"},
       DeleteCatalogue, kMenuDatei},
      {{.code = codes::kRenameCatalogue, .menu = kMenuDatei, .label = "Umbenennen        ",
        .hot_letter = 'U', .status = "Derzeitige Datei umbenennen", .help_key = " 1 5"},
       RenameCatalogue, kMenuDatei},
      {{.code = codes::kOsShell, .menu = kMenuDatei, .label = "OS shell          ",
        .hot_letter = 'O', .status = "Aufruf des Betriebssystems", .help_key = " 1 6",
        .blank_row_before = true},
       DosShellCommand, kMenuDatei},

      // KARTEIKARTE
      {{.code = codes::kEditCard, .menu = kMenuKarteikarte, .label = "Editieren    F2",
        .hot_letter = 'E', .keys = K{keys::kF2},
        .status = "Die Daten der aktuellen Karteikarte nachbearbeiten", .help_key = " 2 1"},
       EditCard, kMenuKarteikarte},
      {{.code = codes::kNewCard, .menu = kMenuKarteikarte, .label = "Neu      INS,F4",
        .hot_letter = 'N', .keys = K{keys::kF4, keys::kIns},
        .status = "Eine neue Karte an das Ende der Datei anfügen", .help_key = " 2 2"},
       NewIfOpen, kSameMenu},
      {{.code = codes::kDeleteCard, .menu = kMenuKarteikarte, .label = "Löschen  DEL,F8",
        .hot_letter = 'L', .keys = K{keys::kF8, keys::kDel},
        .status = "Die aktuelle Karte aus der Datei löschen", .help_key = " 2 3"},
       DeleteCard, kMenuKarteikarte},
      {{.code = codes::kDuplicateCard, .menu = kMenuKarteikarte, .label = "Duplizieren    ",
        .hot_letter = 'D', .status = "Die aktuelle Karte an das Ende der Datei duplizieren",
        .help_key = " 2 4"},
       DuplicateCard, kMenuKarteikarte},

      // SUCHFUNKTIONEN
      {{.code = codes::kSearchAuthor, .menu = kMenuSuchfunktionen,
        .label = "nach Autor       suchen", .hot_letter = 'A',
        .status = "Eine Karte anhand des Autors auffinden", .help_key = " 3 1"},
       With<SearchCards, SearchKind::kAuthor>, kMenuSuchfunktionen},
      {{.code = codes::kSearchTitle, .menu = kMenuSuchfunktionen,
        .label = "nach Titel       suchen", .hot_letter = 'T',
        .status = "Eine Karte anhand eines Titels auffinden", .help_key = " 3 2"},
       With<SearchCards, SearchKind::kTitle>, kMenuSuchfunktionen},
      {{.code = codes::kSearchSubject, .menu = kMenuSuchfunktionen,
        .label = "nach Sachgebiet  suchen", .hot_letter = 'S',
        .status = "Eine Karte anhand eines Sachgebiets auffinden", .help_key = " 3 3"},
       With<SearchCards, SearchKind::kSubject>, kMenuSuchfunktionen},
      {{.code = codes::kSearchIsbn, .menu = kMenuSuchfunktionen,
        .label = "nach ISBN        suchen", .hot_letter = 'I',
        .status = "Eine Karte anhand einer ISBN-Bezeichnung auffinden", .help_key = " 3 4"},
       With<SearchCards, SearchKind::kIsbn>, kMenuSuchfunktionen},
      {{.code = codes::kSearchBorrower, .menu = kMenuSuchfunktionen,
        .label = "nach Verleiher   suchen", .hot_letter = 'r',
        .status = "Eine Karte anhand eines Leihers auffinden", .help_key = " 3 5"},
       With<SearchCards, SearchKind::kBorrower>, kMenuSuchfunktionen},
      {{.code = codes::kNextCard, .menu = kMenuSuchfunktionen, .label = "Vorwärts blättern  PgDn",
        .hot_letter = 'V', .keys = K{keys::kPgDn}, .status = "Eine Karte vorwärts blättern",
        .help_key = " 3 6", .key_selects_menu = true},
       NextCard, kMenuSuchfunktionen},
      {{.code = codes::kPreviousCard, .menu = kMenuSuchfunktionen,
        .label = "Zurück   blättern  PgUp", .hot_letter = 'u', .keys = K{keys::kPgUp},
        .status = "Eine Karte zurück blättern", .help_key = " 3 7", .key_selects_menu = true},
       PreviousCard, kMenuSuchfunktionen},
      {{.code = codes::kFirstCard, .menu = kMenuSuchfunktionen, .label = "Erste  Karte           ",
        .hot_letter = 'E', .status = "Zur ersten Karte der Datei blättern", .help_key = " 3 8"},
       FirstCard, kMenuSuchfunktionen},
      {{.code = codes::kLastCard, .menu = kMenuSuchfunktionen, .label = "Letzte Karte           ",
        .hot_letter = 'z', .status = "Zur letzten Karte der Datei blättern", .help_key = " 3 9"},
       LastIfOpen, kSameMenu},

      // MARKIEREN
      {{.code = codes::kMarkCard, .menu = kMenuMarkieren, .label = "Markiere Karte           +",
        .hot_letter = 'M', .status = "Aktuelle Karte markieren", .help_key = " 4 1"},
       MarkCurrent, kMenuMarkieren},
      {{.code = codes::kUnmarkCard, .menu = kMenuMarkieren, .label = "Karte nicht markieren    -",
        .hot_letter = 'K', .status = "An der aktuelle Karte die Markierung entfernen",
        .help_key = " 4 2"},
       UnmarkCurrent, kMenuMarkieren},
      {{.code = codes::kMarkByAuthor, .menu = kMenuMarkieren, .label = "nach Autor      markieren ",
        .hot_letter = 'c', .status = "Karten anhand eines Suchworts im Feld Autor markieren",
        .help_key = " 4 3"},
       With<MarkByWordCommand, MarkField::kAuthor>, kMenuMarkieren},
      {{.code = codes::kMarkByTitle, .menu = kMenuMarkieren, .label = "nach Titel      markieren ",
        .hot_letter = 'T', .status = "Karten anhand eines Suchworts im Feld Titel markieren",
        .help_key = " 4 4"},
       With<MarkByWordCommand, MarkField::kTitle>, kMenuMarkieren},
      {{.code = codes::kMarkBySubject, .menu = kMenuMarkieren,
        .label = "nach Sachgebiet markieren ", .hot_letter = 'S',
        .status = "Karten anhand eines Suchworts im Feld Sachgebiet markieren",
        .help_key = " 4 5"},
       With<MarkByWordCommand, MarkField::kSubject>, kMenuMarkieren},
      {{.code = codes::kMarkByBorrower, .menu = kMenuMarkieren,
        .label = "nach Geliehen   markieren ", .hot_letter = 'G',
        .status = "Karten anhand eines Suchworts im Feld Geliehen von markieren",
        .help_key = " 4 6"},
       With<MarkByWordCommand, MarkField::kBorrower>, kMenuMarkieren},
      {{.code = codes::kUnmarkAll, .menu = kMenuMarkieren, .label = "Alle Markierungen aufheben",
        .hot_letter = 'l', .status = "Alle Markierungen der Datei werden aufgehoben",
        .help_key = " 4 7"},
       UnmarkAllCommand, kMenuMarkieren},
      {{.code = codes::kNextMarked, .menu = kMenuMarkieren, .label = "Nächste   markierte Karte ",
        .hot_letter = 'N', .status = "Zur nächsten markierten Karten blättern",
        .help_key = " 4 8"},
       NextMarked, kMenuMarkieren},
      {{.code = codes::kPreviousMarked, .menu = kMenuMarkieren,
        .label = "Vorherige markierte Karte ", .hot_letter = 'V',
        .status = "Zur vorherigen markierten Karte blättern", .help_key = " 4 9"},
       PreviousMarked, kMenuMarkieren},
      {{.code = codes::kExportMarked, .menu = kMenuMarkieren, .label = "markierte -> datei        ",
        .status = "Alle markierten Karten in einer externen Datei sichern", .help_key = " 410"},
       ExportMarked, kMenuMarkieren},

      // AUSDRUCKEN
      {{.code = codes::kPrintCard, .menu = kMenuAusdrucken, .label = "Aktuelle Karte drucken",
        .hot_letter = 'A', .status = "Ausdruck der gerade aktuellen Karteikarte",
        .help_key = " 5 1"},
       With<PrintJobCommand, PrintJob::kCurrentCard>, kMenuAusdrucken},
      {{.code = codes::kPrintAllCards, .menu = kMenuAusdrucken, .label = "Alle Karten drucken   ",
        .hot_letter = 'l', .status = "Ausdruck aller Karten der Datei", .help_key = " 5 2"},
       With<PrintJobCommand, PrintJob::kAllCards>, kMenuAusdrucken},
      {{.code = codes::kPrintMarkedCards, .menu = kMenuAusdrucken, .label = "Markierte drucken     ",
        .hot_letter = 'M', .status = "Ausdruck aller markierten Karten der Datei",
        .help_key = " 5 3"},
       With<PrintJobCommand, PrintJob::kMarkedCards>, kMenuAusdrucken},
      {{.code = codes::kPrintTitleList, .menu = kMenuAusdrucken, .label = "Liste aller Titel     ",
        .hot_letter = 'i', .status = "Ausdruck einer Liste aller Titel", .help_key = " 5 4"},
       With<PrintJobCommand, PrintJob::kTitleList>, kMenuAusdrucken},
      {{.code = codes::kPrintMarkedTitleList, .menu = kMenuAusdrucken,
        .label = "Liste der markierten  ", .hot_letter = 'd',
        .status = "Ausdruck einer Liste mit den Titeln aller markierten Karten",
        .help_key = " 5 5"},
       With<PrintJobCommand, PrintJob::kMarkedTitleList>, kMenuAusdrucken},

      // SETUP
      {{.code = codes::kMenuColours, .menu = kMenuSetup, .label = "Pop-up-Menü   ",
        .hot_letter = 'P', .status = "Einstellen der Farbe der Menüfenster", .help_key = " 6 1"},
       MenuColoursCommand, kMenuSetup},
      {{.code = codes::kMessageColours, .menu = kMenuSetup, .label = "Nachrichten   ",
        .hot_letter = 'N', .status = "Einstellen der Farbe der Nachrichtenfenster",
        .help_key = " 6 2"},
       MessageColoursCommand, kMenuSetup},
      {{.code = codes::kToggleShadow, .menu = kMenuSetup, .label = "Menüschatten  ",
        .hot_letter = 'M', .status = "Menüschatten aktivieren/deaktivieren", .help_key = " 6 3",
        .shows_shadow_tick = true},
       ToggleShadow, kMenuSetup},
      {{.code = codes::kInfo, .menu = kMenuSetup, .label = "Info       F10", .hot_letter = 'I',
        .status = "Informationen über Datei und Datenträger anzeigen", .help_key = " 6 4"},
       ShowInfo, kMenuSetup},

      // Keys of the bar that no pull-down shows, and the bar's ENDE.
      {{.code = codes::kMarkCardKey, .keys = K{'+'}}, MarkCurrent, kSameMenu},
      {{.code = codes::kUnmarkCardKey, .keys = K{'-'}}, UnmarkCurrent, kSameMenu},
      {{.code = codes::kInfoKey, .keys = K{keys::kF10}}, ShowInfo, kMenuSetup},
      {{.code = codes::kQuit}, Quit, kMenuEnde},
  };
  // MarkCurrent and UnmarkCurrent stand in the table twice, under different codes: chosen from the
  // pull-down they preselect kMenuMarkieren, while the records of the '+' and '-' keys hold
  // kSameMenu, so marking by key does not move the selection.
  return table;
}

MenuCommands ShownCommands() {
  // MenuContextOf calls this on each pass of the main loop, so the list is put together once, by
  // the lambda called in place, and then kept. Table and copy are both const and cannot drift
  // apart.
  static const std::vector<MenuCommand> shown = [] {
    std::vector<MenuCommand> parts;
    for (const Command& command : CommandTable()) parts.push_back(command.shown);
    return parts;
  }();
  return shown;
}

// Compares whole texts from the top and returns the first match, so a code must belong to one
// record only; a second record with the same code would never be reached. The pointer leads into
// the static table, so it stays valid and the caller must not free it.
const Command* CommandFor(const std::string& code) {
  for (const Command& command : CommandTable()) {
    if (code == command.shown.code) return &command;
  }
  // Not an error: Dispatch takes nullptr as the cue to look for codes::kHelp in the text, and does
  // nothing if that is absent too.
  return nullptr;
}

// Also the help callback that MenuContextOf gives the menus, so help asked for there and help from
// a code look the same. The session's message colours are read at each call, so a changed colour
// shows in the next help window.
void ShowHelp(App& app, const std::string& help_key) {
  ShowHelpTopic({app.screen, app.keyboard, app.nested, app.dialogs,
                 app.session.colours.message_foreground, app.session.colours.message_background},
                help_key);
}

// With '2' and '4' as third and fourth characters, major is 2 and minor 4: the topic is HelpKey(2,
// 4) and menu 2 is preselected. With '0' and '3', major is 0, so the topic is HelpKey(0, 3) and
// menu 3 is preselected.
void ShowHelpForCode(App& app, const std::string& code) {
  const auto digit = [&code](size_t i) {
    // The length test comes first, so a code of fewer than four characters is not read past its
    // end and yields 0 instead. One character is read per number, which limits both to 0 through
    // 9.
    return i < code.size() && code[i] >= '0' && code[i] <= '9' ? code[i] - '0' : 0;
  };
  const int major = digit(2);
  const int minor = digit(3);
  ShowHelp(app, HelpKey(major, minor));
  // Set here because help codes have no record, so Dispatch has no then_menu to apply for them.
  app.loop.menu_to_open = major != 0 ? major : minor;
}

}  // namespace bukiva
