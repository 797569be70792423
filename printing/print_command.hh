// AUSDRUCKEN: the checks before a print job and the choice of the job.
#pragma once

#include <cstdint>
#include <string>

#include "printing/print_jobs.hh"

namespace bukiva {

// What a job needs of the program-wide state.
struct PrintRequest {
  std::string card_file;  // of the open catalogue; empty: no catalogue open
  int32_t current_card = 0;
  int message_foreground = 15;
  int message_background = 3;
};

bool PrinterReady(Printer& printer);

// Job 1 the current card, 2 all cards, 3 the marked cards, 4 the title list, 5 the title list
// of the marked cards.
void PrintCommand(PrintServices& services, const PrintRequest& request, int job);

}  // namespace bukiva
