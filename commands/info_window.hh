// The information window: card count and the capacity of the current drive in cards.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "commands/app.hh"

namespace bukiva {

// Bytes one card takes on the disk, with its share of count and mark file, for the capacity.
inline constexpr uint64_t kBytesPerCard = 1355;

struct InfoLine {
  int column;  // inside the window
  int row;
  std::string text;
};

// The window's lines for a card count and the drive's total and free bytes.
std::vector<InfoLine> InfoLines(int64_t card_count, uint64_t total_bytes, uint64_t free_bytes);

// Where print jobs go, cut to the window's width.
InfoLine PrinterInfoLine(std::string_view printer_target);

void ShowInfo(App& app);

}  // namespace bukiva
