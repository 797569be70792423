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

enum class PrintJob { kCurrentCard = 1, kAllCards, kMarkedCards, kTitleList, kMarkedTitleList };

void PrintCommand(PrintServices& services, const PrintRequest& request, PrintJob job);

}  // namespace bukiva
