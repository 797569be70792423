/*
 * Decides from the terminal's size whether the page can be shown and from which row, and words the
 * notice for when it cannot.
 */
#include "screen/page_fit.hh"

#include <algorithm>
#include <iterator>

#include "screen/screen.hh"

namespace bukiva {

PageFit FitPage(int columns, int rows) {
  if (columns < kScreenColumns || rows < kScreenRows - 1) return PageFit{false, 1};
  return PageFit{true, rows == kScreenRows - 1 ? 2 : 1};
}

std::string SizeNotice(int columns, int rows) {
  const std::string now = std::to_string(columns) + " x " + std::to_string(rows);
  const std::string now_short = std::to_string(columns) + "x" + std::to_string(rows);
  // Longest first; the first that fits the width is shown.
  const std::string forms[] = {
      "BUKIVA braucht 80 x 24 Zeichen, jetzt " + now,
      "BUKIVA braucht 80 x 24, jetzt " + now,
      "braucht 80 x 24, jetzt " + now,
      "80x24, jetzt " + now_short,
      "80x24 > " + now_short,
      "80x24",
  };
  // A negative width is raised to 0 before the conversion, which would otherwise make it huge. The
  // forms are plain ASCII, so their size in bytes is their width in columns.
  const size_t width = static_cast<size_t>(std::max(columns, 0));
  for (const std::string& form : forms) {
    if (form.size() <= width) return form;
  }
  // Narrower than five columns, even the shortest form is cut: three columns show "80x".
  return forms[std::size(forms) - 1].substr(0, width);
}

}  // namespace bukiva
