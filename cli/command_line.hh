// The command line of bukiva: sub-commands that work on the catalogue files without a terminal.
#pragma once

namespace bukiva::cli {

// Runs `bukiva ARGS...` (argc > 1); returns the exit status: 0 success, 1 findings or nothing
// matched, 2 wrong usage or an unreadable file.
int RunCommandLine(int argc, char** argv);

}  // namespace bukiva::cli
