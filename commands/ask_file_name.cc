/*
 * Draws a box over the current page, lets a short text be edited in it and puts the page back
 * before returning the text and exit key.
 */
#include "commands/ask_file_name.hh"

namespace bukiva {

FileNameAnswer AskFileName(App& app, std::string_view label) {
  Screen& screen = app.screen;
  const ScreenSnapshot saved = screen.SaveAll();
  screen.DrawBox(29, 10, 53, 14, 0, 7, 1);
  screen.DrawShadow(29, 10, 25, 5);
  screen.WriteAt(31, 11, 0, 7, label);
  screen.CursorNormal();
  LineEditor editor = app.Editor();
  const EditResult result = EditText(editor, 37, 13, 8, " ");
  screen.CursorHide();
  screen.RestoreAll(saved);
  return FileNameAnswer{result.text, result.exit_code};
}

}  // namespace bukiva
