// Cp437Fallback of cp437.hh: how a terminal without UTF-8 shows each code.
#include "text/cp437.hh"

namespace bukiva {
namespace {

// ASCII stand-ins: umlauts and accents lose their marks, lines become - | +, shades #.
constexpr char kAsciiLow[33] =
    " oo******oo*****"
    "><|!PS-|^v><L-^v";
constexpr char kAsciiHigh[129] =
    "CueaaaaceeeiiiAA"
    "EaAooouuyOUcLYPf"
    "aiounNao?--24!<>"
    "###|++++++|+++++"
    "++++-++++++++-++"
    "+++++++++++#####"
    "asGpEsutFOOd8oen"
    "=+><()/~o..vn2# ";

// VT100 line-drawing letters of the box characters 179 (│) to 218 (┌), by the directions each
// one connects; double and mixed lines take the single shape.
constexpr char kBoxAcs[41] = "xuuukkuxkjjjkmvwtqnttmlvwtqnvvwwmmllnnjl";
static_assert(sizeof(kBoxAcs) == 218 - 179 + 2);
static_assert(sizeof(kAsciiLow) == 33 && sizeof(kAsciiHigh) == 129);

char Acs(uint8_t code) {
  if (code >= 179 && code <= 218) return kBoxAcs[code - 179];
  switch (code) {
    case 176:
    case 178:
      return 'h';
    case 177:
      return 'a';
    case 219:
      return '0';
    case 24:
    case 30:
      return '-';  // up arrows
    case 25:
    case 31:
      return '.';  // down arrows
    case 26:
    case 16:
      return '+';  // right arrows
    case 27:
    case 17:
      return ',';  // left arrows
    case 4:
      return '`';  // diamond
    case 7:
    case 249:
    case 250:
    case 254:
      return '~';  // bullets
    case 248:
      return 'f';  // degree
    case 241:
      return 'g';  // plus/minus
    case 243:
      return 'y';
    case 242:
      return 'z';
    case 227:
      return '{';
    case 156:
      return '}';
    default:
      return 0;
  }
}

}  // namespace

Fallback Cp437Fallback(uint8_t code) {
  char ascii;
  if (code < 32)
    ascii = kAsciiLow[code];
  else if (code < 127)
    ascii = static_cast<char>(code);
  else if (code == 127)
    ascii = '^';
  else
    ascii = kAsciiHigh[code - 128];
  return {ascii, Acs(code)};
}

}  // namespace bukiva
