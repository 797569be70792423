/*
 * Shows a directory as pages of entries in a framed box and reads keys until a file is picked or
 * the pick is cancelled. PickFile builds one Picker per call, and Run enters the directory,
 * validates the layout and loops. ShowPage draws the frame, takes a page from the DirectorySearch
 * listing and draws entries and highlight. The process's current directory, directory_ and the
 * listing have to describe the same place, because entries are entered by their bare names.
 * Descend moves all three together.
 */
#include "menus/file_picker.hh"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <vector>

#include "files/run_time_error.hh"
#include "menus/directory_search.hh"
#include "menus/file_picker_rules.hh"
#include "text/cp437.hh"

namespace bukiva {

namespace {

constexpr uint8_t kHorizontalLine = 196;
constexpr uint8_t kPointerRight = 16;
constexpr uint8_t kPointerLeft = 17;
const std::string kReading = "Reading Directory...";

// An empty text becomes "/", so an empty directory means the root.
std::string WithSlash(std::string directory) {
  if (directory.empty() || directory.back() != '/') directory += '/';
  return directory;
}

bool ValidUtf8(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<uint8_t>(text[i]);
    // The top bits of the lead byte give the sequence length: 0xC3 >> 5 is 6, so two bytes. A
    // stray continuation byte such as 0xA9 fits no case and gives 0, which rejects the text.
    const size_t length = lead < 0x80         ? 1
                          : (lead >> 5) == 6  ? 2
                          : (lead >> 4) == 14 ? 3
                          : (lead >> 3) == 30 ? 4
                                              : 0;
    if (length == 0 || i + length > text.size()) return false;
    for (size_t k = 1; k < length; ++k) {
      if ((static_cast<uint8_t>(text[i + k]) >> 6) != 2) return false;
    }
    i += length;
  }
  return true;
}

// File names are UTF-8 on this side; one that is not is shown byte for byte.
std::string Displayed(std::string_view name) {
  if (!ValidUtf8(name)) return std::string(name);
  std::string shown;
  size_t pos = 0;
  // Each character becomes one byte, with "?" where code page 437 has none, so the length of the
  // result counts screen cells.
  while (const std::optional<char32_t> ch = NextUtf8(name, pos)) {
    shown += static_cast<char>(UnicodeToCp437(*ch).value_or('?'));
  }
  return shown;
}

// A name in exactly width cells: cut or padded with blanks.
std::string Fitted(std::string_view name, size_t width) {
  // Converting comes before cutting: width then counts cells, and the cut cannot split a UTF-8
  // sequence.
  std::string text = Displayed(name).substr(0, width);
  text.resize(width, ' ');
  return text;
}

struct Page {
  std::vector<DirEntry> entries;
  // 1-based like EntryPosition and MoveHighlight, so the entry itself is entries[selected - 1].
  int selected = 1;
  int number = 0;  // 0 until a page has been read
  // Entries remain in the listing after this page; PgDn depends on it.
  bool more = false;
};

class Picker {
 public:
  Picker(Screen& screen, Keyboard& keyboard, FilePickerLayout& layout, std::string& directory,
         std::string mask, const FileNote& note)
      : screen_(screen),
        keyboard_(keyboard),
        l_(layout),
        directory_(directory),
        mask_(std::move(mask)),
        note_(note) {}

  std::string Run();

 private:
  void DrawFrame();
  void ShowPage(int p);
  void ReadPage(int p);
  void ReadNextPage();
  void DrawEntry(int i);
  void DrawHighlight(int i);
  void WriteInfo(int foreground, const std::string& text);
  void Descend(const DirEntry& entry);
  int Count() const { return static_cast<int>(page_.entries.size()); }

  Screen& screen_;
  Keyboard& keyboard_;
  FilePickerLayout& l_;
  std::string& directory_;
  std::string mask_;
  const FileNote& note_;
  DirectorySearch search_;
  // Cleared when the directory changes; while it is set, paging reuses the listing without reading
  // the directory again.
  bool listing_read_ = false;
  Page page_;
};

void Picker::DrawFrame() {
  screen_.DrawBox(l_.x, l_.y, l_.Right(), l_.Bottom(), l_.frame_foreground, l_.frame_background, 1);
  screen_.DrawShadow(l_.x, l_.y, l_.Right() - l_.x + 1, l_.Bottom() - l_.y + 1);
}

void Picker::ReadNextPage() {
  page_.entries.clear();
  while (Count() < l_.PageSize()) {
    std::optional<DirEntry> entry = search_.Next();
    if (!entry) break;
    page_.entries.push_back(std::move(*entry));
  }
  // Asked after the page is filled, so a last page that is exactly full does not offer an empty
  // one after it.
  page_.more = !search_.AtEnd();
  ++page_.number;
}

// The directory is read once per listing; a page is taken from that listing (every page
// before the last is full).
void Picker::ReadPage(int p) {
  if (!listing_read_) {
    search_.Start(directory_, mask_, l_.attribute_mask);
    listing_read_ = true;
  }
  // ReadNextPage adds the 1 back. With 4 columns of 15 rows, page 3 seeks to index 120, the 121st
  // entry.
  page_.number = p - 1;
  search_.Seek(static_cast<size_t>(p - 1) * static_cast<size_t>(l_.PageSize()));
  ReadNextPage();
}

void Picker::ShowPage(int p) {
  DrawFrame();
  screen_.WriteAt(l_.x + 1, l_.y, l_.directory_foreground, l_.frame_background, kReading);
  page_.entries.clear();
  ReadPage(p);

  // Wipes the whole reading notice with frame line first, since the title may be shorter and would
  // leave its tail standing.
  screen_.WriteAt(l_.x + 1, l_.y, l_.frame_foreground, l_.frame_background,
                  std::string(kReading.size(), static_cast<char>(kHorizontalLine)));
  screen_.WriteAt(l_.x + 1, l_.y, l_.frame_foreground, l_.frame_background,
                  PickerTitle(Displayed(directory_), mask_, l_.Right() - l_.x - 1));
  for (int i = 1; i <= Count(); ++i) DrawEntry(i);

  const bool root = directory_ == "/";
  // Skips "..", which the root does not have; a page with one entry can only start on that one.
  page_.selected = Count() > 1 && !root && l_.start_on_second ? 2 : 1;
  DrawHighlight(page_.selected);

  std::string paging;
  if (page_.number > 1) paging += " PgUp ";
  if (page_.more) paging += "  PgDn ";
  if (!paging.empty() && static_cast<int>(paging.size()) < l_.Right() - l_.x) {
    screen_.WriteAt(l_.x + 1, l_.Bottom(), l_.frame_foreground, l_.frame_background, paging);
  }
}

void Picker::DrawEntry(int i) {
  if (i < 1 || i > Count()) return;
  const CellPosition at = EntryPosition(l_, i);
  // The 13th cell stays blank so a long name never runs into its neighbour.
  screen_.WriteAt(at.column, at.row, l_.frame_foreground, l_.frame_background,
                  " " + Fitted(page_.entries[i - 1].name, kEntryWidth - 1) + " ");
}

void Picker::WriteInfo(int foreground, const std::string& text) {
  if (!l_.info_line) return;
  screen_.WriteAt(l_.x + 1, l_.y + 1, foreground, l_.frame_background,
                  CentreInField(text, l_.InfoWidth(), ' '));
}

void Picker::DrawHighlight(int i) {
  // ShowPage passes 1 even for an empty page, so this has to come before entries[i - 1].
  if (Count() == 0) {
    WriteInfo(l_.file_foreground, "No File(s)");
    return;
  }
  const DirEntry& entry = page_.entries[i - 1];
  const int foreground = entry.directory ? l_.directory_foreground : l_.file_foreground;
  const CellPosition at = EntryPosition(l_, i);
  screen_.WriteAt(at.column, at.row, foreground, l_.highlight_background,
                  static_cast<char>(kPointerRight) + Fitted(entry.name, kEntryWidth - 1) +
                      static_cast<char>(kPointerLeft));
  std::string info;
  if (entry.name == "..") {
    info = "Directory " + ParentDirectory(directory_);
  } else if (entry.directory) {
    info = "Directory " + directory_ + entry.name;
  } else {
    std::tm time{};
    localtime_r(&entry.modified, &time);
    info = FileInfoText(entry.name, entry.size, time);
    // Calling an empty std::function would throw, and the default note is empty.
    if (note_) {
      if (const std::string word = note_(entry.name); !word.empty()) info += "  " + word;
    }
  }
  WriteInfo(foreground, Displayed(info));
}

void Picker::Descend(const DirEntry& entry) {
  // The bare name is enough because the listed directory is the current one; ".." goes up the same
  // way.
  if (::chdir(entry.name.c_str()) != 0) {
    // A directory the user may not enter (another user's home, lost+found) is common here
    // and harmless: the listing stays. One that cannot be entered otherwise (gone, failing
    // disk) ends the program as any failed file operation.
    if (errno == EACCES || errno == EPERM) {
      keyboard_.Beep();
      return;
    }
    ThrowErrno(errno, "chdir " + entry.name);
  }
  // Asking the system instead of appending the name resolves ".." and symbolic links, so the
  // parent shown for ".." matches where chdir leads.
  const std::string now = CurrentDirectory();
  if (now.empty()) ThrowErrno(ENOENT, "getcwd");
  directory_ = WithSlash(now);
  // The caller's mask holds only for the first listing; below or above it, names are no longer
  // filtered by it.
  mask_ = "*.*";
  listing_read_ = false;
  ShowPage(1);
}

std::string Picker::Run() {
  screen_.CursorHide();
  directory_ = WithSlash(directory_);
  const std::string target =
      directory_ == "/" ? directory_ : directory_.substr(0, directory_.size() - 1);
  // Leaves before anything is drawn, with the empty text that tells this case from kPickEscape.
  if (::chdir(target.c_str()) != 0) return "";
  // Has to precede drawing and paging, which compute with columns and rows.
  ValidateLayout(l_);
  DrawFrame();
  ShowPage(1);

  for (;;) {
    const KeyCode key = keyboard_.ReadKeyCode();
    const bool choose = key == keys::kEnter || key == keys::kMouseLeftButton;
    const bool cancel = (key == keys::kEsc || key == keys::kMouseRightButton) && l_.esc_allowed;
    // With nothing to highlight, choosing also ends the pick, even when esc_allowed is off; other
    // keys are ignored.
    if (Count() == 0) {
      if (choose || cancel) return kPickEscape;
      continue;
    }
    if (cancel) return kPickEscape;
    if (choose) {
      // A copy, since ShowPage inside Descend clears page_.entries and would leave a reference
      // dangling.
      const DirEntry entry = page_.entries[page_.selected - 1];
      if (!entry.directory) return entry.name;
      Descend(entry);
    } else if (key == keys::kPgUp) {
      if (page_.number > 1) ShowPage(page_.number - 1);
    } else if (key == keys::kPgDn) {
      if (page_.more) ShowPage(page_.number + 1);
    } else {
      const int s = MoveHighlight(key, page_.selected, Count(), l_.columns, l_.rows);
      // The old entry is redrawn before the new highlight because neighbours share a cell; the
      // other way round, a step left or right would blank one of the new pointers.
      DrawEntry(page_.selected);
      page_.selected = s;
      DrawHighlight(s);
    }
  }
}

}  // namespace

void InitFilePicker(FilePickerLayout& layout, Keyboard& keyboard, bool monochrome) {
  layout.ResetToStandard(monochrome);
  keyboard.SetMouseThreshold(3);
}

std::string PickFile(Screen& screen, Keyboard& keyboard, FilePickerLayout& layout,
                     std::string& directory, std::string mask, const FileNote& note) {
  // The Picker holds references to these arguments, which outlive it because Run finishes within
  // this statement.
  return Picker(screen, keyboard, layout, directory, std::move(mask), note).Run();
}

std::string CurrentDirectory() {
  std::vector<char> buffer(PATH_MAX);
  // A path can be longer than PATH_MAX, so ERANGE doubles the buffer and tries again; other errors
  // give the empty text.
  while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) return "";
    buffer.resize(buffer.size() * 2);
  }
  return buffer.data();
}

}  // namespace bukiva
