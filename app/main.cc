// bukiva: the catalogue program.
#include <clocale>
#include <csignal>
#include <cstdio>
#include <exception>
#include <new>

#include "commands/app.hh"
#include "files/run_time_error.hh"
#include "app/program.hh"
#include "cli/command_line.hh"
#include "text/cp437.hh"
#include "screen/fatal_error_box.hh"
#include "screen/tty_terminal.hh"

int main(int argc, char** argv) {
  using namespace bukiva;
  std::setlocale(LC_ALL, "");
  // Arguments choose the command line; without any, the full-screen program starts.
  if (argc > 1) return cli::RunCommandLine(argc, argv);
  // A file grown past the size limit is a failed write (101), not a reason to die midway.
  std::signal(SIGXFSZ, SIG_IGN);
  TtyTerminal tty;
  int video_mode = 0;
  try {
    video_mode = tty.Open();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "bukiva: %s\n", error.what());
    return 1;
  }
  App app(tty, video_mode);
  tty.Attach(app.screen);

  int code = 0;
  try {
    RunProgram(app);
  } catch (const RunTimeError& error) {
    code = error.code;
  } catch (const std::bad_alloc&) {
    code = 203;
  } catch (const std::exception&) {
    code = 255;  // a failure with no run-time error number of its own
  }
  if (code != 0) ShowFatalErrorBox(app.screen, app.keyboard, code);
  tty.Close();
  // The page lived on the alternate screen; the farewell goes to the user's own screen.
  if (code == 0) std::puts(Utf8FromCp437(Cp("bis zum nächsten Mal...")).c_str());
  return code % 256;
}
