// The file picker's settings (program-wide, reset by each caller before use) and the geometry
// of its box.
#pragma once

namespace bukiva {

// Attribute bits of a directory entry, as the directory search knows them.
namespace entry_attr {
inline constexpr int kReadOnly = 0x01, kHidden = 0x02, kSystem = 0x04, kVolume = 0x08;
inline constexpr int kDirectory = 0x10, kArchive = 0x20, kAll = 0x3F;
}  // namespace entry_attr

// The largest page any setting can ask for: 6 columns of 23 rows.
inline constexpr int kMaxPickerColumns = 6;
inline constexpr int kMaxPickerRows = 23;
// Width of one entry column; an entry shows a blank and its name in 13 cells.
inline constexpr int kEntryWidth = 13;

struct FilePickerLayout {
  int x = 15;       // column of the left frame
  int y = 5;        // row of the top frame
  int columns = 4;  // entry columns per page
  int rows = 15;    // entry rows per page
  bool info_line = true;
  bool start_on_second = true;  // in a subdirectory the highlight starts after ".."
  bool esc_allowed = true;
  int attribute_mask = entry_attr::kAll;
  int frame_foreground = 15;
  int frame_background = 3;
  int directory_foreground = 15;  // highlight of a directory
  int file_foreground = 14;       // highlight of a file
  int highlight_background = 0;

  // The message colours last handed over; the frame takes them on colour screens.
  int message_foreground = 15;
  int message_background = 3;

  // Keeps the pair for the next reset and applies it now.
  void SetMessageColours(int foreground, int background, bool monochrome);
  // Back to the standard layout; frame colours from the handed message colours.
  void ResetToStandard(bool monochrome);

  int Info() const { return info_line ? 1 : 0; }
  int PageSize() const { return columns * rows; }
  int Right() const { return x + kEntryWidth * columns + 2; }
  int Bottom() const { return y + rows + Info() + 1; }
  // Width of the info line's text field.
  int InfoWidth() const { return Right() - x - 2; }
};

// Brings out-of-range settings back into range; the standard layout passes unchanged.
void ValidateLayout(FilePickerLayout& layout);

struct CellPosition {
  int column;
  int row;
  bool operator==(const CellPosition&) const = default;
};

// Screen cell of entry i (1-based on the page); entries fill a page row by row.
CellPosition EntryPosition(const FilePickerLayout& layout, int i);

}  // namespace bukiva
