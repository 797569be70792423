// Everything a command works with: the page, the input, the window kits, the dialogs and the
// program-wide state. One instance per run, handed to the code that needs it.
#pragma once

#include "files/session.hh"
#include "editing/dialogs.hh"
#include "editing/line_editor.hh"
#include "menus/file_picker.hh"
#include "printing/printer.hh"
#include "text/cp437.hh"
#include "screen/keyboard.hh"
#include "screen/screen.hh"
#include "screen/terminal_port.hh"
#include "screen/windows.hh"

namespace bukiva {

// The main loop's state between two commands.
struct MainLoopState {
  int menu_to_open = 1;  // the menu the bar selects first, 1-7
  std::string command;   // the code chosen last
  bool quit = false;     // the quit question was answered with yes
};

// Locks of the open catalogue this program holds now (see catalogue_guard), so a command that
// calls another does not wait for itself.
struct HeldLocks {
  int depth = 0;
  bool exclusive = false;
};

struct App {
  App(TerminalPort& terminal, int video_mode)
      : port(terminal),
        screen(video_mode),
        keyboard(terminal),
        windows(screen),
        nested(screen),
        dialogs(screen, keyboard, windows, terminal) {
    InitFilePicker(file_picker, keyboard, screen.Monochrome());
  }

  // The dialogs in the message-window colours of the moment: commands show them through these
  // and never set dialog colours themselves.
  // A one-line message; waits for confirmation.
  void Message(std::string_view text) {
    UseMessageColours();
    dialogs.MessageBox(text);
  }
  // Up to five lines (see Dialogs::NoticeBox); waits for confirmation.
  void NoticeBox(std::string_view line1, std::string_view line2, std::string_view line3,
                 std::string_view line4, std::string_view line5, int grow) {
    UseMessageColours();
    dialogs.NoticeBox(line1, line2, line3, line4, line5, grow);
  }
  // Stays on the screen while the work goes on; the caller restores what it covered.
  void StatusBox(std::string_view text) {
    UseMessageColours();
    dialogs.StatusBox(text);
  }
  Answer AskYesNo(std::string_view text) {
    dialogs.SetYesNoColours(session.colours.message_foreground,
                            session.colours.message_background);
    return dialogs.AskYesNo(text);
  }

  // Dialogs take their colours from the call before each box; the user may change them any time.
  void UseMessageColours() {
    dialogs.SetMessageColours(session.colours.message_foreground,
                              session.colours.message_background);
  }

  // Commands that need an open catalogue start here: without one the user is told so.
  bool RequireCatalogue() {
    if (session.CatalogueOpen()) return true;
    Message(Cp("Keine Datei in Bearbeitung."));
    return false;
  }

  // The line editors' view of the program, for one edit.
  LineEditor Editor() { return LineEditor{screen, keyboard, line_editor_state}; }

  TerminalPort& port;
  Screen screen;
  Keyboard keyboard;
  OverlappingWindows windows;
  NestedWindows nested;
  Dialogs dialogs;
  CatalogueSession session;
  MainLoopState loop;
  HeldLocks held_locks;
  LineEditorState line_editor_state;
  FilePickerLayout file_picker;
  // Named once at start; a path stays open from the first job to the end of the run.
  Printer printer{PrinterTargetFromEnvironment()};
};

}  // namespace bukiva
