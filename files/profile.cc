#include "files/profile.hh"

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

#include "files/file_replace.hh"
#include "files/posix_file.hh"
#include "files/run_time_error.hh"
#include "text/text.hh"

namespace bukiva {
namespace {

constexpr std::string_view kHeader = "BUKIVA 1.0   Profildatei";
constexpr size_t kValueColumn = 10;  // every key is 10 characters long
constexpr size_t kProfileLines = 8;
constexpr size_t kCatalogueNameWidth = 20;  // characters of line 2 read back

// The characters of a line from column 11 on, at most width of them.
std::string_view TakeValue(std::string_view line, size_t width) {
  if (line.size() <= kValueColumn) return {};
  return line.substr(kValueColumn, width);
}

// Leading blanks, then a number as TextToNumber reads it; anything else gives 0.
int32_t NumberFrom(std::string_view text) {
  const size_t start = text.find_first_not_of(' ');
  return start == std::string_view::npos ? 0 : TextToNumber(text.substr(start));
}

// Lines end at LF; a CR before it belongs to the line end. Missing lines read as empty.
std::vector<std::string_view> SplitLines(std::string_view text, size_t wanted) {
  std::vector<std::string_view> lines;
  while (lines.size() < wanted && !text.empty()) {
    const size_t lf = text.find('\n');
    std::string_view line = text.substr(0, lf);
    if (!line.empty() && line.back() == '\r' && lf != std::string_view::npos) {
      line.remove_suffix(1);
    }
    lines.push_back(line);
    text = lf == std::string_view::npos ? std::string_view{} : text.substr(lf + 1);
  }
  lines.resize(wanted);
  return lines;
}

std::string ProfilePath(const CatalogueSession& session) {
  if (session.profile_directory.empty()) return kProfileName;
  return session.profile_directory + "/" + kProfileName;
}

}  // namespace

std::string ProfileCatalogueName(const CatalogueSession& session) {
  if (!session.CatalogueOpen() || session.profile_directory.empty()) {
    return session.catalogue_name;
  }
  const std::filesystem::path full =
      std::filesystem::path(session.CardFile()).lexically_normal();
  if (!full.is_absolute()) return session.catalogue_name;
  const std::string relative = full.lexically_relative(session.profile_directory).string();
  if (!relative.empty() && relative.size() <= kCatalogueNameWidth) return relative;
  if (full.string().size() <= kCatalogueNameWidth) return full.string();
  return session.catalogue_name;
}

std::string FormatProfile(const CatalogueSession& session) {
  const ColourSettings& c = session.colours;
  std::string text;
  auto line = [&text](std::string_view key, const std::string& value) {
    text.append(key).append(value).append("\r\n");
  };
  text.append(kHeader).append("\r\n");
  line(".WORKFILE:", ProfileCatalogueName(session));
  line(".KARTE   :", std::to_string(session.current_card));
  line(".MENUFORE:", std::to_string(c.menu_foreground));
  line(".MENUBACK:", std::to_string(c.menu_background));
  line(".MSGWFORE:", std::to_string(c.message_foreground));
  line(".MSGWBACK:", std::to_string(c.message_background));
  line(".SCHATTEN:", std::to_string(c.shadow));
  return text;
}

void ParseProfile(const std::string& text, CatalogueSession& session) {
  const std::vector<std::string_view> lines = SplitLines(text, kProfileLines);
  session.catalogue_name = std::string(TakeValue(lines[1], kCatalogueNameWidth));
  session.current_card = NumberFrom(TakeValue(lines[2], 8));
  ColourSettings& c = session.colours;
  c.menu_foreground = NumberFrom(TakeValue(lines[3], 3));
  c.menu_background = NumberFrom(TakeValue(lines[4], 3));
  c.message_foreground = NumberFrom(TakeValue(lines[5], 3));
  c.message_background = NumberFrom(TakeValue(lines[6], 3));
  c.shadow = NumberFrom(TakeValue(lines[7], 3));
}

void ReadProfile(CatalogueSession& session) {
  // Read and write access, as the profile is tested for: a write-protected one is not used.
  std::optional<PosixFile> file = PosixFile::TryOpenExisting(ProfilePath(session), O_RDWR);
  if (!file) return;
  // Eight short lines are all that count; stop reading once they are in.
  std::string text;
  char chunk[4096];
  size_t line_ends = 0;
  for (int64_t offset = 0; line_ends < kProfileLines;) {
    const size_t got = file->ReadUpTo(chunk, sizeof chunk, offset);
    if (got == 0) break;
    text.append(chunk, got);
    offset += static_cast<int64_t>(got);
    for (size_t i = 0; i < got; ++i) line_ends += chunk[i] == '\n';
  }
  ParseProfile(text, session);
}

void WriteProfile(const CatalogueSession& session) {
  const std::string text = FormatProfile(session);
  // Settings only: the old profile stays whole until the rename, no flush to the disk needed.
  ReplaceFile(ProfilePath(session), text, /*durable=*/false);
}

}  // namespace bukiva
