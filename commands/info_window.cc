/*
 * Gathers card count, drive capacity and printer target, turns them into lines fitted to the
 * window's width, and shows them until a key is pressed. ShowInfo drives it: InfoLines and
 * PrinterInfoLine only compute text and positions, so window and keyboard are touched in ShowInfo
 * alone. Capacities are byte counts divided by kBytesPerCard.
 */
#include "commands/info_window.hh"

#include <sys/statvfs.h>

#include <cerrno>

#include "files/catalogue_files.hh"
#include "files/run_time_error.hh"
#include "text/cp437.hh"

namespace bukiva {

namespace {

// Right-aligned in 6 characters, wider when the number needs it.
std::string Figure(int64_t value) {
  std::string text = std::to_string(value);
  if (text.size() < 6) text.insert(0, 6 - text.size(), ' ');
  return text;
}

uint64_t TotalBytesOfCurrentDrive() {
  // f_blocks counts units of f_frsize, and the cast comes first so that the product is formed in
  // 64 bits.
  struct statvfs fs;
  if (::statvfs(".", &fs) != 0) ThrowErrno(errno, "statvfs .");
  return static_cast<uint64_t>(fs.f_blocks) * fs.f_frsize;
}

constexpr int kInteriorWidth = 43;

// A figure line at window column 2. Today's drives give figures too wide for the window, and
// the window would wrap them into the next line: such a line moves to column 1 and, if still
// too wide, shortens its label before the " : ".
InfoLine FigureLine(int row, std::string label, int64_t value) {
  const std::string figure = Figure(value);
  InfoLine line{2, row, label + figure};
  // Text from column 2 has 42 cells. With a 35-character label, a figure of up to 7 digits stays
  // here; 8 digits make 43 characters, which fit from column 1 with the label whole.
  if (static_cast<int>(line.text.size()) <= kInteriorWidth - 1) return line;
  line.column = 1;
  const size_t room = kInteriorWidth;
  if (line.text.size() > room) {
    const std::string colon = " : ";
    label.resize(label.size() - colon.size());
    // With a 9-digit figure the line has 44 characters: keep is 43 - 3 - 9 = 31, so the
    // 32-character label loses its last one and the figure stays complete. The test keeps the
    // unsigned subtraction from wrapping.
    const size_t keep =
        room > colon.size() + figure.size() ? room - colon.size() - figure.size() : 0;
    if (label.size() > keep) label.resize(keep);
    line.text = label + colon + figure;
  }
  return line;
}

}  // namespace

std::vector<InfoLine> InfoLines(int64_t card_count, uint64_t total_bytes, uint64_t free_bytes) {
  return {
      {4, 1, "    Informationsservice: BUKIVA"},
      FigureLine(3, "Anzahl der Karteikarten......... : ", card_count),
      FigureLine(5, Cp("Max.Kartenanzahl auf Datenträger : "),
                 static_cast<int64_t>(total_bytes / kBytesPerCard)),
      FigureLine(6, Cp("Maximale Neueinträge (z.Z.)..... : "),
                 static_cast<int64_t>(free_bytes / kBytesPerCard)),
      {2, 7, Cp("Maximaler Sollwert an Einträgen. : 200000")},
  };
}

InfoLine PrinterInfoLine(std::string_view printer_target) {
  std::string text = Cp("Druckausgabe an: ") + Cp437FromUtf8(printer_target);
  // Cut after the conversion, when one byte is one screen cell; 17 cells go to the label, leaving
  // 25 for the target.
  if (static_cast<int>(text.size()) > kInteriorWidth - 1) text.resize(kInteriorWidth - 1);
  return {2, 8, text};
}

void ShowInfo(App& app) {
  const CatalogueSession& s = app.session;
  const auto window = app.windows.Create(18, 8, 45, 10);
  if (!window) return;
  const uint8_t attr = MakeAttr(s.colours.message_foreground, s.colours.message_background);
  app.windows.SetColours(*window, attr, attr, attr);
  // The stored value is the last index, so -1 for an empty catalogue gives 0 cards; widening comes
  // before the addition.
  const int64_t count = s.CatalogueOpen() ? int64_t{ReadLastIndex(s.CardFile())} + 1 : 0;
  const std::vector<InfoLine> lines =
      InfoLines(count, TotalBytesOfCurrentDrive(), FreeBytesOfCurrentDrive());

  const ScreenSnapshot saved = app.screen.SaveAll();
  app.windows.Show(*window);
  for (const InfoLine& line : lines) app.windows.Write(*window, line.column, line.row, line.text);
  const InfoLine printer = PrinterInfoLine(app.printer.target());
  app.windows.Write(*window, printer.column, printer.row, printer.text);
  app.keyboard.WaitKey();
  app.windows.Close(*window);
  app.screen.RestoreAll(saved);
}

}  // namespace bukiva
