// install: creates the program's directory and copies the delivered files into it.
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <exception>
#include <string>

#include "installer/installer.hh"
#include "installer/source_directory.hh"
#include "screen/keyboard.hh"
#include "screen/screen.hh"
#include "screen/tty_terminal.hh"

namespace {

// Set by the build: the data directory seen from the installed program's directory.
#ifndef BUKIVA_DATA_RELATIVE
#define BUKIVA_DATA_RELATIVE "../share/bukiva"
#endif

// The program's directory, wherever it was started from.
std::string ProgramDirectory(const char* argv0) {
  std::string path(4096, '\0');
  const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size() - 1);
  if (n > 0) {
    path.resize(static_cast<size_t>(n));
  } else {
    path = argv0;
  }
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

int main(int, char** argv) {
  using namespace bukiva;
  std::setlocale(LC_ALL, "");
  const std::string source_dir =
      ChooseSourceDirectory(ProgramDirectory(argv[0]), BUKIVA_DATA_RELATIVE);
  TtyTerminal tty;
  int video_mode = 0;
  try {
    video_mode = tty.Open();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "install: %s\n", error.what());
    return 1;
  }
  Screen screen(video_mode);
  tty.Attach(screen);
  Keyboard keyboard(tty);
  const int code = RunInstaller(screen, keyboard, tty, source_dir);
  tty.Close();
  return code;
}
