#pragma once

namespace bukiva {

// Colour numbers 0-15, used as read from the profile (no range check).
struct ColourSettings {
  int menu_foreground = 0;
  int menu_background = 3;
  int message_foreground = 15;
  int message_background = 3;
  int shadow = 1;  // 1 = menu shadow on

  static ColourSettings Defaults(bool monochrome) {
    if (monochrome) return {0, 7, 0, 7, 1};
    return {0, 3, 15, 3, 1};
  }
};

}  // namespace bukiva
