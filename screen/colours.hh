// Colour numbers (0-15 of the PC text screen) that several drawings share, by name.
#pragma once

namespace bukiva {

namespace colour {
inline constexpr int kBlack = 0;
inline constexpr int kCyan = 3;
inline constexpr int kLightGrey = 7;
inline constexpr int kLightCyan = 11;
inline constexpr int kYellow = 14;
inline constexpr int kWhite = 15;
}  // namespace colour

// Hot letters on black and on the message background: the menu bar, the main screen's bar and
// the yes/no buttons.
inline int HotLetterColour(bool monochrome) {
  return monochrome ? colour::kWhite : colour::kLightCyan;
}
// The menu bar's names around their hot letters.
inline int BarTextColour(bool monochrome) {
  return monochrome ? colour::kLightGrey : colour::kWhite;
}

}  // namespace bukiva
