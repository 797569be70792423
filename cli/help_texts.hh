// The help texts of the command line, in German like the rest of the program, made from the
// sub-commands' records.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "cli/sub_command.hh"
#include "text/version.hh"

namespace bukiva::cli {

inline const std::string kVersion = "bukiva " + std::string(kProgramVersion) + "\n";

// `bukiva --help`: every sub-command's usage and what they share.
std::string ProgramHelp(std::span<const SubCommand> commands);

// `bukiva BEFEHL --help`: the usage, what the command does, its options and an example.
std::string CommandHelp(const SubCommand& command);

}  // namespace bukiva::cli
