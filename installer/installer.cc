#include "installer/installer.hh"

#include <sys/stat.h>
#include <unistd.h>

#include "installer/copy_list.hh"
#include "installer/file_copy.hh"
#include "installer/install_screens.hh"
#include "installer/path_prompt.hh"
#include "text/cp437.hh"

namespace bukiva {

namespace {

// The path field: from column 9 of row 21 up to the frame's right border.
constexpr int kPathColumn = 9;
constexpr int kPathWidth = 71;

std::string CurrentDirectory() {
  std::string path(4096, '\0');
  if (::getcwd(path.data(), path.size()) == nullptr) return ".";
  path.resize(path.find('\0'));
  return path;
}

// Copies every delivered file in order; false at the first copy that fails.
bool CopyDeliveredFiles(Screen& screen, TerminalPort& port, const std::string& source_dir,
                        const std::string& typed_target, const std::string& target_dir) {
  for (const DeliveredFile& file : CopyList()) {
    ShowCopyLine(screen, Cp(CopyLine(source_dir, typed_target, file.display)));
    port.Pause(0);
    const std::optional<std::string> found = FindInDirectory(source_dir, file.local);
    if (!found) continue;
    const std::string target = target_dir + "/" + file.local;
    if (!CopyFileInRecords(JoinPath(source_dir, *found), target).ok) return false;
  }
  return true;
}

}  // namespace

int RunInstaller(Screen& screen, Keyboard& keyboard, TerminalPort& port,
                 const std::string& source_dir) {
  screen.CursorHide();
  DrawWelcomeScreen(screen);

  const uint8_t attr = InstallerAttr(screen);
  screen.CursorNormal();
  screen.WriteAttr(3, 21, attr, Cp("Pfad: "));
  const std::string typed = Utf8FromCp437(ReadConsoleLine(screen, keyboard, kPathColumn, 21, kPathWidth, attr));
  screen.CursorHide();

  // The path as typed, never through a shell. Errors of both steps (the directory exists,
  // say) are left to the first copy to find.
  const std::string started_in = CurrentDirectory();
  ::mkdir(typed.c_str(), 0777);
  [[maybe_unused]] const int entered = ::chdir(typed.c_str());
  // Targets are named from where the path was typed, so a relative path works too.
  const std::string target_dir = typed.front() == '/' ? typed : JoinPath(started_in, typed);

  DrawCopyScreen(screen);
  if (CopyDeliveredFiles(screen, port, source_dir, typed, target_dir)) {
    port.Pause(kFinalPauseMs);
    ShowClosingScreen(screen);
  } else {
    ShowAbortScreen(screen);
  }
  keyboard.WaitKey();
  screen.ClearArea(1, 1, kScreenColumns, kScreenRows, 7, 0);
  return 0;
}

}  // namespace bukiva
