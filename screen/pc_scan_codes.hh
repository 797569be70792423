// Scan codes of a PC keyboard, as the BIOS reports them for extended keys.
#pragma once

#include <cstdint>

namespace bukiva::scan {

inline constexpr uint8_t kBackspace = 14, kTab = 15, kEnter = 28;
inline constexpr uint8_t kF1 = 59, kF10 = 68;  // F1-F10 are 59-68
// Shift+F1 .. Alt+F10 are 84-113, ten each.
inline constexpr uint8_t kShiftF1 = 84, kCtrlF1 = 94, kAltF1 = 104, kAltF10 = 113;
inline constexpr uint8_t kHome = 71, kUp = 72, kPgUp = 73, kLeft = 75, kRight = 77;
inline constexpr uint8_t kEnd = 79, kDown = 80, kPgDn = 81, kIns = 82, kDel = 83;
inline constexpr uint8_t kCtrlLeft = 115, kCtrlRight = 116, kCtrlEnd = 117, kCtrlPgDn = 118;
inline constexpr uint8_t kCtrlHome = 119, kCtrlPgUp = 132;
inline constexpr uint8_t kAlt1 = 120;  // Alt+1 .. Alt+9, Alt+0 are 120-129

// Modifier bits as terminals report them (the parameter minus one).
inline constexpr int kShift = 1, kAlt = 2, kCtrl = 4;

// The scan code of a letter's key (either case), 0 for anything else.
constexpr uint8_t OfLetter(char c) {
  constexpr uint8_t kLetters[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                    49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
  if (c >= 'a' && c <= 'z') return kLetters[c - 'a'];
  if (c >= 'A' && c <= 'Z') return kLetters[c - 'A'];
  return 0;
}

// F1-F10 (n = 1..10) with modifiers; Alt wins over Ctrl, Ctrl over Shift, as on a PC.
constexpr uint8_t OfFunctionKey(int n, int modifiers) {
  if (modifiers & kAlt) return static_cast<uint8_t>(kAltF1 + n - 1);
  if (modifiers & kCtrl) return static_cast<uint8_t>(kCtrlF1 + n - 1);
  if (modifiers & kShift) return static_cast<uint8_t>(kShiftF1 + n - 1);
  return static_cast<uint8_t>(kF1 + n - 1);
}

// A cursor-block key with modifiers: only the Ctrl forms a PC tells apart.
constexpr uint8_t WithModifiers(uint8_t key, int modifiers) {
  if (!(modifiers & kCtrl)) return key;
  switch (key) {
    case kLeft: return kCtrlLeft;
    case kRight: return kCtrlRight;
    case kHome: return kCtrlHome;
    case kEnd: return kCtrlEnd;
    case kPgUp: return kCtrlPgUp;
    case kPgDn: return kCtrlPgDn;
    default: return key;
  }
}

}  // namespace bukiva::scan
