#include "menus/help_file.hh"

#include <cstdio>

namespace bukiva {
namespace {

// One line without its CR LF, cut to the length that counts. False at the end of the file.
bool ReadHelpLine(std::istream& file, std::string& line) {
  if (!std::getline(file, line)) return false;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line.size() > kHelpLineLength) line.resize(kHelpLineLength);
  return true;
}

bool AtEnd(std::istream& file) {
  return file.peek() == std::char_traits<char>::eof();
}

}  // namespace

std::string HelpKey(int major, int minor) {
  char key[16];
  std::snprintf(key, sizeof key, "%2d%2d", major, minor);
  return key;
}

bool EndsHelpTopic(std::string_view line) {
  std::string_view head = line.substr(0, 2);
  while (!head.empty() && head.front() == ' ') head.remove_prefix(1);
  if (!head.empty() && (head.front() == '-' || head.front() == '+')) head.remove_prefix(1);
  if (head.empty()) return false;
  int value = 0;
  for (char c : head) {
    if (c < '0' || c > '9') return false;  // not a whole number: counts as 0
    value = value * 10 + (c - '0');
  }
  return value != 0;
}

HelpTopic ReadHelpTopic(std::istream& file, int major, int minor) {
  return ReadHelpTopic(file, HelpKey(major, minor));
}

HelpTopic ReadHelpTopic(std::istream& file, const std::string& key) {
  std::string line;
  bool found = false;
  while (ReadHelpLine(file, line)) {
    if (line.substr(0, key.size()) == key) {
      found = true;
      break;
    }
  }
  HelpTopic topic;
  if (!found || !ReadHelpLine(file, topic.title)) return topic;

  // lines[0] is the title; the last line read ends the topic and is dropped.
  std::vector<std::string> lines{topic.title};
  while (!AtEnd(file) && !EndsHelpTopic(lines.back()) && lines.size() < kHelpBufferLines) {
    if (!ReadHelpLine(file, line)) break;
    lines.push_back(line);
  }
  for (size_t i = 1; i + 1 < lines.size() && topic.body.size() < kHelpBodyLines; ++i)
    topic.body.push_back(lines[i]);
  if (topic.title.size() > kHelpTitleLength) topic.title.resize(kHelpTitleLength);
  return topic;
}

}  // namespace bukiva
