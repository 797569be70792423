/*
 * Shows one help topic in a framed window over the current screen. ShowHelpTopic opens the help
 * file, saves the screen, reads the topic, writes its body lines, waits for a closing key and puts
 * the saved screen back. When no file can be opened, a message box takes the place of the window.
 */
#include "menus/help_viewer.hh"

#include <fstream>

#include "menus/help_file.hh"
#include "menus/help_location.hh"
#include "text/cp437.hh"

namespace bukiva {
namespace {

constexpr int kViewerLeft = 13, kViewerTop = 7, kViewerRight = 65, kViewerBottom = 19;
constexpr int kBodyColumn = 15;
constexpr int kSingleFrame = 1;

bool ClosesHelp(KeyCode key) {
  return key == ' ' || key == keys::kEnter || key == keys::kEsc ||
         key == keys::kMouseLeftButton || key == keys::kMouseRightButton;
}

}  // namespace

void ShowHelpTopic(const HelpViewer& viewer, const std::string& key) {
  // Looked up and read anew each time: the file may have changed, or the current directory.
  std::ifstream file;
  const std::string path = FindHelpFile(InstalledDataDirectory());
  if (!path.empty()) file.open(path, std::ios::binary);
  if (!file.is_open()) {
    viewer.dialogs.SetMessageColours(viewer.message_foreground, viewer.message_background);
    viewer.dialogs.MessageBox(Cp("Hilfedatei konnte nicht gefunden werden !"));
    return;
  }
  Screen& screen = viewer.screen;
  const ScreenSnapshot saved = screen.SaveAll();
  const HelpTopic topic = ReadHelpTopic(file, key);
  file.close();

  const int foreground = 15;
  const int background = screen.Monochrome() ? 0 : 3;
  viewer.nested.Open(kViewerLeft, kViewerTop, kViewerRight, kViewerBottom, foreground, background, kSingleFrame,
                  "M/ " + topic.title + " ", true, true);
  // The body is written by screen coordinates, not through the window: line k goes to row 8 + k,
  // so the first stands right under the top frame in row 7.
  for (size_t k = 0; k < topic.body.size(); ++k) {
    screen.WriteAt(kBodyColumn, kViewerTop + 1 + static_cast<int>(k), foreground, background,
                   topic.body[k]);
  }
  // Other keys are read and dropped, so the window stays until ClosesHelp accepts one.
  while (!ClosesHelp(viewer.keyboard.ReadKeyCode())) {
  }
  viewer.nested.Close();
  screen.RestoreAll(saved);
}

}  // namespace bukiva
