#include "menus/dos_shell.hh"

#include <langinfo.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "text/cp437.hh"
#include "screen/plain_page.hh"

namespace bukiva {

std::string CommandInterpreter(const char* comspec, const char* shell) {
  if (comspec != nullptr && *comspec != '\0') return comspec;
  if (shell != nullptr && *shell != '\0') return shell;
  return "/bin/sh";
}

std::string CommandInterpreter() {
  return CommandInterpreter(std::getenv("COMSPEC"), std::getenv("SHELL"));
}

int RunInterpreter(const std::string& path) {
  // Ctrl+C and Ctrl+\ in the shell are meant for the shell, not for us; Ctrl+Z handling and
  // the terminal's process group are the shell's while it runs.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  struct sigaction old_int {}, old_quit {}, old_ttou {};
  sigaction(SIGINT, &ignore, &old_int);
  sigaction(SIGQUIT, &ignore, &old_quit);
  sigaction(SIGTTOU, &ignore, &old_ttou);

  // A job-control shell puts its own process group in the foreground; ours comes back after.
  const pid_t foreground = isatty(STDIN_FILENO) ? tcgetpgrp(STDIN_FILENO) : -1;
  const pid_t child = fork();
  if (child == 0) {
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    sigaction(SIGINT, &standard, nullptr);
    sigaction(SIGQUIT, &standard, nullptr);
    sigaction(SIGTTOU, &standard, nullptr);
    // The program ignores SIGXFSZ for its own writes; an ignored signal would outlive exec.
    sigaction(SIGXFSZ, &standard, nullptr);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    char* const argv[] = {const_cast<char*>(path.c_str()), nullptr};
    execvp(path.c_str(), argv);
    _exit(127);
  }
  int result = -1;
  if (child > 0) {
    int status = 0;
    pid_t done;
    do {
      done = waitpid(child, &status, 0);
    } while (done < 0 && errno == EINTR);
    if (done == child) result = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (foreground >= 0 && foreground == getpgrp()) tcsetpgrp(STDIN_FILENO, foreground);
  }
  sigaction(SIGINT, &old_int, nullptr);
  sigaction(SIGQUIT, &old_quit, nullptr);
  sigaction(SIGTTOU, &old_ttou, nullptr);
  return result;
}

void RunDosShell(Screen& screen, NestedWindows& nested, TerminalPort& port,
                 const InterpreterLauncher& launch) {
  // Draws nothing; only saves the whole screen to put it back at the end.
  nested.Open(1, 1, kScreenColumns, kScreenRows, 7, 0, 0, "", false, false);
  screen.ClearArea(1, 1, kScreenColumns, kScreenRows, 15, 0);
  screen.MoveCursor(1, 1);
  screen.WriteCentred(1, 0, 7, Cp("[Geben Sie \"EXIT\" ein um das Shell zu verlassen]"));
  screen.MoveCursor(1, 2);
  screen.CursorNormal();
  port.Release();
  launch();
  port.Reclaim();
  screen.CursorHide();
  nested.Close();
}

void RunDosShell(Screen& screen, NestedWindows& nested, TerminalPort& port) {
  const std::string interpreter = CommandInterpreter();
  RunDosShell(screen, nested, port, [&] {
    // The released terminal shows its own screen: the interpreter starts under the banner.
    if (isatty(STDOUT_FILENO)) {
      const bool utf8 = std::string_view(nl_langinfo(CODESET)) == "UTF-8";
      const std::string page = PlainPageText(screen, utf8);
      std::fwrite(page.data(), 1, page.size(), stdout);
      std::fflush(stdout);
    }
    RunInterpreter(interpreter);
  });
}

}  // namespace bukiva
