// The help file: topics under four-character keys, read line by line as the viewer needs them.
#pragma once

#include <istream>
#include <string>
#include <string_view>
#include <vector>

namespace bukiva {

inline constexpr const char* kHelpFileName = "BUKIVA.HLP";
// Only this much of a line counts; the rest of a longer line is skipped.
inline constexpr size_t kHelpLineLength = 50;
// The window shows this many body lines; a longer topic is cut after them.
inline constexpr size_t kHelpBodyLines = 11;
// Longer titles would run into the window's top corners.
inline constexpr size_t kHelpTitleLength = 36;
// Title, body and the line that ended the reading.
inline constexpr size_t kHelpBufferLines = 20;

struct HelpTopic {
  std::string title;              // empty when the key is missing
  std::vector<std::string> body;  // at most kHelpBodyLines lines
};

// Major and minor right-aligned in two characters each: (4, 10) is " 410".
std::string HelpKey(int major, int minor);

// A line ends a topic when its first two characters, read as a whole number (leading blanks
// allowed), are not 0. So key lines of major 0 do not end the topic before them.
bool EndsHelpTopic(std::string_view line);

// Reads the topic under the key from the start of the file. The line that ends the reading is
// never part of the topic, so neither is the file's last line.
HelpTopic ReadHelpTopic(std::istream& file, const std::string& key);
// The same for HelpKey(major, minor).
HelpTopic ReadHelpTopic(std::istream& file, int major, int minor);

}  // namespace bukiva
