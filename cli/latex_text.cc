/*
 * Converts between the CP437 text of a card and LaTeX, in both directions. AppendLatex takes one
 * code at a time and writes a command, an escaped ASCII character, UTF-8 or a replacement, with an
 * empty group where two neighbours would join in print. PlainFromLatex runs LatexReader, a single
 * forward pass that drops braces and math signs, resolves known commands and accents, and lets the
 * argument of an unknown command through as text. Its result is UTF-8, not CP437. As an example,
 * "\ensuremath{^{n}}" loses its command and braces and comes back as ⁿ.
 */
#include "cli/latex_text.hh"

#include <algorithm>
#include <array>
#include <optional>
#include <unordered_map>

#include "text/cp437.hh"

namespace bukiva::cli {
namespace {

// Codes that pdflatex cannot set from UTF-8 in text mode, with the command written for each.
// Every other code above ASCII stays UTF-8: inputenc sets it through the T1 and TS1 encodings.
struct CodeForm {
  unsigned char code;
  std::string_view latex;
};
constexpr CodeForm kCodeForms[] = {
    {3, "\\ensuremath{\\heartsuit}"},        {4, "\\ensuremath{\\diamondsuit}"},
    {5, "\\ensuremath{\\clubsuit}"},         {6, "\\ensuremath{\\spadesuit}"},
    {9, "\\ensuremath{\\bigcirc}"},          {16, "\\ensuremath{\\triangleright}"},
    {17, "\\ensuremath{\\triangleleft}"},    {18, "\\ensuremath{\\updownarrow}"},
    {29, "\\ensuremath{\\leftrightarrow}"},  {30, "\\ensuremath{\\bigtriangleup}"},
    {31, "\\ensuremath{\\bigtriangledown}"},
    {224, "\\ensuremath{\\alpha}"},          {226, "\\ensuremath{\\Gamma}"},
    {227, "\\ensuremath{\\pi}"},             {228, "\\ensuremath{\\Sigma}"},
    {229, "\\ensuremath{\\sigma}"},          {231, "\\ensuremath{\\tau}"},
    {232, "\\ensuremath{\\Phi}"},            {233, "\\ensuremath{\\Theta}"},
    {234, "\\ensuremath{\\Omega}"},          {235, "\\ensuremath{\\delta}"},
    {236, "\\ensuremath{\\infty}"},          {237, "\\ensuremath{\\varphi}"},
    {238, "\\ensuremath{\\varepsilon}"},     {239, "\\ensuremath{\\cap}"},
    {240, "\\ensuremath{\\equiv}"},          {242, "\\ensuremath{\\geq}"},
    {243, "\\ensuremath{\\leq}"},            {247, "\\ensuremath{\\approx}"},
    {249, "\\ensuremath{\\bullet}"},         {251, "\\ensuremath{\\surd}"},
    {252, "\\ensuremath{^{n}}"},             {255, "\\nobreakspace{}"},
};

// Graphics (and the peseta sign) without a LaTeX command in a plain document: written as a
// stand-in.
bool IsGraphic(unsigned char code) {
  // 158 is listed although AppendLatex has a text of its own for it, because LatexKeepsCode relies
  // on this list too and answers false for it.
  switch (code) {
    case 1: case 2: case 8: case 10: case 11: case 12: case 14: case 15: case 19: case 22:
    case 23: case 28: case 127: case 158: case 169: case 244: case 245: case 254:
      return true;
    default:
      return code >= 176 && code <= 223;
  }
}

constexpr unsigned char kPeseta = 158;

const std::array<std::string_view, 256>& FormOfCode() {
  static const std::array<std::string_view, 256> table = [] {
    // Indexed by code and built once, on the first call. An empty view means that no command is
    // listed for the code, which AppendLatex takes as the sign to write UTF-8.
    std::array<std::string_view, 256> t{};
    for (const CodeForm& form : kCodeForms) t[form.code] = form.latex;
    return t;
  }();
  return table;
}

// TeX's specials, and the characters OT1 fonts would print as something else. The quote is
// followed by an empty group: babel's ngerman takes "{} as a plain quote, where "A would be Ä.
std::string_view AsciiForm(char c) {
  // An empty result means the character is written as it is. The commands spelled with letters end
  // in {}, so that a following letter does not join the name and a following blank is not
  // swallowed: "a<b" becomes "a\textless{}b".
  switch (c) {
    case '#': return "\\#";
    case '$': return "\\$";
    case '%': return "\\%";
    case '&': return "\\&";
    case '_': return "\\_";
    case '{': return "\\textbraceleft{}";
    case '}': return "\\textbraceright{}";
    case '\\': return "\\textbackslash{}";
    case '~': return "\\textasciitilde{}";
    case '^': return "\\textasciicircum{}";
    case '<': return "\\textless{}";
    case '>': return "\\textgreater{}";
    case '|': return "\\textbar{}";
    case '"': return "\"{}";
    default: return {};
  }
}

// Pairs TeX fonts join into one glyph (-- en dash, '' and `` quotes, ,, low quote, !` and ?`
// inverted marks).
bool FormsLigature(char first, char second) {
  // Only the pair counts, so a run is broken between each two: AppendLatex writes "---" as
  // "-{}-{}-". The start value 0 of its last character matches nothing here.
  switch (first) {
    case '-': return second == '-';
    case '\'': return second == '\'';
    case '`': return second == '`';
    case ',': return second == ',';
    case '!': case '?': return second == '`';
    default: return false;
  }
}

// ---- Reading ----

// Commands that stand for one character, in text or in math.
struct NamedChar {
  std::string_view name;
  char32_t ch;
};
constexpr NamedChar kNamedChars[] = {
    // Letters.
    {"ss", U'ß'}, {"ae", U'æ'}, {"AE", U'Æ'}, {"oe", U'œ'}, {"OE", U'Œ'}, {"o", U'ø'},
    {"O", U'Ø'}, {"aa", U'å'}, {"AA", U'Å'}, {"l", U'ł'}, {"L", U'Ł'}, {"i", U'ı'},
    {"j", U'ȷ'}, {"dh", U'ð'}, {"DH", U'Ð'}, {"th", U'þ'}, {"TH", U'Þ'}, {"ng", U'ŋ'},
    {"NG", U'Ŋ'}, {"dj", U'đ'}, {"DJ", U'Đ'},
    // Text symbols.
    {"textbullet", U'•'}, {"textsection", U'§'}, {"S", U'§'}, {"textparagraph", U'¶'},
    {"P", U'¶'}, {"textmusicalnote", U'♪'}, {"textuparrow", U'↑'}, {"textdownarrow", U'↓'},
    {"textrightarrow", U'→'}, {"textleftarrow", U'←'}, {"textcent", U'¢'},
    {"textsterling", U'£'}, {"pounds", U'£'}, {"textyen", U'¥'}, {"textflorin", U'ƒ'},
{"textordfeminine", U'ª'}, {"textordmasculine", U'º'},
    {"textquestiondown", U'¿'}, {"textexclamdown", U'¡'}, {"textlnot", U'¬'},
    {"textonehalf", U'½'}, {"textonequarter", U'¼'}, {"textthreequarters", U'¾'},
    {"guillemotleft", U'«'}, {"guillemotright", U'»'}, {"guillemetleft", U'«'},
    {"guillemetright", U'»'}, {"textplusminus", U'±'}, {"textdiv", U'÷'},
    {"textdegree", U'°'}, {"textperiodcentered", U'·'}, {"textcentereddot", U'·'},
    {"texttwosuperior", U'²'}, {"textthreesuperior", U'³'}, {"textonesuperior", U'¹'},
    {"textmu", U'µ'}, {"textquotedbl", U'"'}, {"textquotesingle", U'\''},
    {"textbackslash", U'\\'}, {"textbraceleft", U'{'}, {"textbraceright", U'}'},
    {"textasciitilde", U'~'}, {"textasciicircum", U'^'}, {"textless", U'<'},
    {"textgreater", U'>'}, {"textbar", U'|'}, {"textunderscore", U'_'}, {"textdollar", U'$'},
    {"textpercent", U'%'}, {"textampersand", U'&'}, {"textendash", U'-'},
    {"textemdash", U'-'}, {"textquotedblleft", U'"'}, {"textquotedblright", U'"'},
    {"quotedblbase", U'"'}, {"textquoteleft", U'\''}, {"textquoteright", U'\''},
    {"quotesinglbase", U','}, {"textcopyright", U'©'}, {"copyright", U'©'},
    {"textregistered", U'®'}, {"texttrademark", U'™'}, {"textasteriskcentered", U'*'},
    {"nobreakspace", U'\u00A0'}, {"textdagger", U'†'}, {"texteuro", U'€'}, {"euro", U'€'},
    // Math: Greek.
    {"alpha", U'α'}, {"beta", U'β'}, {"gamma", U'γ'}, {"delta", U'δ'}, {"epsilon", U'ε'},
    {"varepsilon", U'ε'}, {"zeta", U'ζ'}, {"eta", U'η'}, {"theta", U'θ'}, {"iota", U'ι'},
    {"kappa", U'κ'}, {"lambda", U'λ'}, {"mu", U'µ'}, {"nu", U'ν'}, {"xi", U'ξ'}, {"pi", U'π'},
    {"rho", U'ρ'}, {"sigma", U'σ'}, {"tau", U'τ'}, {"upsilon", U'υ'}, {"phi", U'φ'},
    {"varphi", U'φ'}, {"chi", U'χ'}, {"psi", U'ψ'}, {"omega", U'ω'}, {"Gamma", U'Γ'},
    {"Delta", U'Δ'}, {"Theta", U'Θ'}, {"Lambda", U'Λ'}, {"Xi", U'Ξ'}, {"Pi", U'Π'},
    {"Sigma", U'Σ'}, {"Upsilon", U'Υ'}, {"Phi", U'Φ'}, {"Psi", U'Ψ'}, {"Omega", U'Ω'},
    // Math: symbols.
    {"infty", U'∞'}, {"pm", U'±'}, {"times", U'×'}, {"div", U'÷'}, {"cdot", U'·'},
    {"leq", U'≤'}, {"le", U'≤'}, {"geq", U'≥'}, {"ge", U'≥'}, {"neq", U'≠'}, {"approx", U'≈'},
    {"equiv", U'≡'}, {"cap", U'∩'}, {"cup", U'∪'}, {"in", U'∈'}, {"emptyset", U'∅'},
    {"sum", U'∑'}, {"int", U'∫'}, {"partial", U'∂'}, {"surd", U'√'}, {"sqrt", U'√'},
    {"bullet", U'∙'}, {"circ", U'∘'}, {"bigcirc", U'○'}, {"ldots", U'…'}, {"dots", U'…'},
    {"textellipsis", U'…'}, {"rightarrow", U'→'}, {"to", U'→'}, {"leftarrow", U'←'},
    {"uparrow", U'↑'}, {"downarrow", U'↓'}, {"leftrightarrow", U'↔'},
    {"updownarrow", U'↕'}, {"heartsuit", U'♥'}, {"diamondsuit", U'♦'}, {"clubsuit", U'♣'},
    {"spadesuit", U'♠'}, {"triangleright", U'►'}, {"triangleleft", U'◄'},
    {"bigtriangleup", U'▲'}, {"bigtriangledown", U'▼'}, {"neg", U'¬'}, {"lnot", U'¬'},
    {"prime", U'′'},
};

// Commands that stand for a blank. Any other command prints nothing of its own; its argument
// is read as text.
constexpr std::string_view kBlankCommands[] = {"quad", "qquad", "enspace", "thinspace",
                                               "newline", "linebreak", "par", "space"};

// Accents: their command letter, and the letters that have a precomposed form with them.
struct Accent {
  // The two strings run in parallel: the letter at index i of bases becomes the character at index
  // i of composed. They must stay equally long, because AccentOn uses the position found in one as
  // index into the other. In the row for '"', a is at index 5 and gives ä.
  char command;
  std::u32string_view bases;
  std::u32string_view composed;
};
constexpr Accent kAccents[] = {
    {'`', U"AEIOUaeiouNnWwYy", U"ÀÈÌÒÙàèìòùǸǹẀẁỲỳ"},
    {'\'', U"AEIOUYaeiouyCcLlNnRrSsZzGgKkMmPpWw", U"ÁÉÍÓÚÝáéíóúýĆćĹĺŃńŔŕŚśŹźǴǵḰḱḾḿṔṕẂẃ"},
    {'^', U"AEIOUaeiouCcGgHhJjSsWwYyZz", U"ÂÊÎÔÛâêîôûĈĉĜĝĤĥĴĵŜŝŴŵŶŷẐẑ"},
    {'~', U"ANOanoIiUuVvEeYy", U"ÃÑÕãñõĨĩŨũṼṽẼẽỸỹ"},
    {'"', U"AEIOUaeiouyYHhWwXxt", U"ÄËÏÖÜäëïöüÿŸḦḧẄẅẌẍẗ"},
    {'r', U"AaUuwy", U"ÅåŮůẘẙ"},
    {'c', U"CcGgKkLlNnRrSsTtEeDdHh", U"ÇçĢģĶķĻļŅņŖŗŞşŢţȨȩḐḑḨḩ"},
    {'=', U"AaEeIiOoUuYyGg", U"ĀāĒēĪīŌōŪūȲȳḠḡ"},
    {'u', U"AaEeGgIiOoUu", U"ĂăĔĕĞğĬĭŎŏŬŭ"},
    {'k', U"AaEeIiUuOo", U"ĄąĘęĮįŲųǪǫ"},
    {'.', U"CcEeGgIZzAaOo", U"ĊċĖėĠġİŻżȦȧȮȯ"},
    {'v', U"CcDdEeLlNnRrSsTtZzAaIiOoUuGgKkjHh", U"ČčĎďĚěĽľŇňŘřŠšŤťŽžǍǎǏǐǑǒǓǔǦǧǨǩǰȞȟ"},
    {'H', U"OoUu", U"ŐőŰű"},
    {'d', U"AaEeIiOoUuYy", U"ẠạẸẹỊịỌọỤụỴỵ"},
    {'b', U"", U""},
    {'t', U"", U""},
};

const Accent* AccentOf(std::string_view command) {
  if (command.size() != 1) return nullptr;
  for (const Accent& accent : kAccents) {
    if (accent.command == command[0]) return &accent;
  }
  return nullptr;
}

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Nested accents ({\"{\'{...}}}) beyond this depth are read without their accent.
constexpr int kMaxAccentDepth = 8;

// Reads one piece of LaTeX from front to back. Each Step takes at least one byte, so Read always
// ends. A group or command that is an accent's argument is cut out of the text and read by a
// reader of its own, one level deeper. text_ is a view, so the text read must outlive the reader.
class LatexReader {
 public:
  LatexReader(std::string_view latex, int depth) : text_(latex), depth_(depth) {}

  std::string Read() {
    std::string out;
    while (pos_ < text_.size()) Step(out);
    return out;
  }

 private:
  void Step(std::string& out) {
    const char c = text_[pos_++];
    // c is already consumed here. A case that returns has written all it wants; one that breaks
    // lets c itself be printed below.
    switch (c) {
      case '\\': Command(out); return;
      // A dropped group still separates: in "-{}-" the brace stands between the hyphens, so both
      // are printed, while "--" is read as one.
      case '{': case '}': return;
      case '$': return;
      case '~': out += ' '; return;
      case '\t': case '\n': case '\r': out += ' '; return;
      // Outside math both are errors to TeX, so they are read as math wherever they stand.
      case '^': return Superscript(out);
      case '_': return;
      case '-':
        // Two or three hyphens become one: "a---b" gives "a-b".
        if (Next('-')) Next('-');
        break;
      case '`':
        if (Next('`')) return Append(out, U'"');
        break;
      case '\'':
        if (Next('\'')) return Append(out, U'"');
        break;
      case ',':
        if (Next(',')) return Append(out, U'"');
        break;
      case '!':
        if (Next('`')) return Append(out, U'¡');
        break;
      case '?':
        if (Next('`')) return Append(out, U'¿');
        break;
      default:
        break;
    }
    out += c;
  }

  bool Next(char c) {
    if (pos_ < text_.size() && text_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }

  static void Append(std::string& out, char32_t ch) { AppendUtf8(out, ch); }

  // ^n and ^2, with or without braces; any other superscript is read as plain text.
  void Superscript(std::string& out) {
    std::string_view rest = text_.substr(pos_);
    // Without a match the caret is already gone and the rest is read as usual: "x^{10}" gives
    // "x10", while "x^2" gives "x²". Without braces only one character belongs to the caret, so
    // "x^23" gives "x²3".
    for (const auto& [written, ch] : {std::pair<std::string_view, char32_t>{"{n}", U'ⁿ'},
                                      {"n", U'ⁿ'}, {"{2}", U'²'}, {"2", U'²'}}) {
      if (rest.substr(0, written.size()) == written) {
        pos_ += written.size();
        return Append(out, ch);
      }
    }
  }

  void SkipBlanks() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\n' ||
                                   text_[pos_] == '\t' || text_[pos_] == '\r')) {
      ++pos_;
    }
  }

  void Command(std::string& out) {
    // A lone backslash at the end prints nothing.
    if (pos_ >= text_.size()) return;
    const size_t start = pos_;
    // A command name is a run of ASCII letters or exactly one other character: "\&b" is the
    // command & and then the letter b.
    if (IsLetter(text_[pos_])) {
      while (pos_ < text_.size() && IsLetter(text_[pos_])) ++pos_;
    } else {
      ++pos_;
    }
    const std::string_view name = text_.substr(start, pos_ - start);
    const bool word = IsLetter(name[0]);
    // Accents come first because some have a sign as their name: \" or \' would otherwise be
    // printed as a plain quote by the symbol branch below. Blanks after the command are left to
    // Argument.
    if (const Accent* accent = AccentOf(name)) return AccentOn(out, *accent);
    if (word) SkipBlanks();  // TeX drops the blanks after a command word
    if (!word) {
      const char symbol = name[0];
      if (symbol == ' ' || symbol == ',' || symbol == ';' || symbol == ':' || symbol == '\\' ||
          symbol == '\n') {
        out += ' ';
      } else if (symbol != '!' && symbol != '-' && symbol != '/' && symbol != '@') {
        out += symbol;  // \& \% \$ \# \_ \{ \}
      }
      return;
    }
    static const std::unordered_map<std::string_view, char32_t> named_chars = [] {
      std::unordered_map<std::string_view, char32_t> map;
      for (const NamedChar& named : kNamedChars) map.emplace(named.name, named.ch);
      return map;
    }();
    // An argument is not consumed here: after \sqrt{2} has printed √, Step drops the braces and
    // prints the 2.
    if (const auto it = named_chars.find(name); it != named_chars.end()) {
      return Append(out, it->second);
    }
    for (const std::string_view blank : kBlankCommands) {
      if (blank == name) {
        out += ' ';
        return;
      }
    }
    // Any other command (\emph, \textit, \ensuremath, \url ...) prints its argument.
  }

  // The argument of an accent: a group, a command (\i) or one character, blanks before it
  // skipped.
  std::string Argument() {
    SkipBlanks();
    if (pos_ >= text_.size()) return {};
    if (text_[pos_] == '{') {
      // Counts braces to find the one that closes the group. The character after a backslash is
      // passed over, so an escaped \} does not end it. Without a closing brace the group reaches
      // to the end of the text.
      int depth = 0;
      const size_t start = pos_;
      for (; pos_ < text_.size(); ++pos_) {
        if (text_[pos_] == '\\') {
          ++pos_;
          continue;
        }
        if (text_[pos_] == '{') ++depth;
        if (text_[pos_] == '}' && --depth == 0) break;
      }
      pos_ = std::min(pos_, text_.size());  // a backslash may have been the last character
      const std::string_view group = text_.substr(start + 1, pos_ - start - 1);
      if (pos_ < text_.size()) ++pos_;
      return Nested(group);
    }
    if (text_[pos_] == '\\') {
      const size_t start = pos_++;
      while (pos_ < text_.size() && IsLetter(text_[pos_])) ++pos_;
      if (pos_ == start + 1 && pos_ < text_.size()) ++pos_;
      return Nested(text_.substr(start, pos_ - start));
    }
    // One character, all of its UTF-8 bytes.
    const size_t start = pos_++;
    while (pos_ < text_.size() && (static_cast<unsigned char>(text_[pos_]) & 0xC0) == 0x80) ++pos_;
    return std::string(text_.substr(start, pos_ - start));
  }

  std::string Nested(std::string_view latex) const {
    // Bounds the recursion, since each accent within an accent's argument adds a reader; input
    // nested without limit could otherwise use up the stack.
    if (depth_ >= kMaxAccentDepth) return std::string(latex);
    return LatexReader(latex, depth_ + 1).Read();
  }

  // Only the first character of the argument takes the accent and the rest follows unchanged:
  // \"{ab} gives äb. The argument is read before, so \'{\i} arrives as ı, is turned into i and
  // gives í. A letter without a precomposed form is printed bare: in \"{\'{u}} the inner accent
  // gives ú, which is not among the bases of the outer one, so ú stays.
  void AccentOn(std::string& out, const Accent& accent) {
    const std::string argument = Argument();
    size_t pos = 0;
    std::optional<char32_t> base = NextUtf8(argument, pos);
    if (!base) return;
    if (*base == U'ı') base = U'i';
    if (*base == U'ȷ') base = U'j';
    const size_t at = accent.bases.find(*base);
    Append(out, at == std::u32string_view::npos ? *base : accent.composed[at]);
    out.append(argument, pos);
  }

  std::string_view text_;
  size_t pos_ = 0;
  int depth_;
};

}  // namespace

void AppendLatex(std::string& out, std::string_view cp437) {
  const auto& forms = FormOfCode();
  // Holds the last byte this call wrote. It starts at 0, so a pair formed with what out held
  // before is not looked for.
  char last = 0;
  const auto put = [&out, &last](std::string_view piece) {
    if (piece.empty()) return;
    if (FormsLigature(last, piece.front())) out += "{}";
    out += piece;
    last = piece.back();
  };
  for (const char c : cp437) {
    const auto code = static_cast<unsigned char>(c);
    // Must come before IsGraphic, which also holds for this code and would choose a replacement
    // character.
    if (code == kPeseta) {
      put("Pts");
    } else if (IsGraphic(code)) {
      const char stand_in = Cp437Fallback(code).ascii;
      // The replacement may itself be special to TeX, so it is escaped like any other ASCII
      // character.
      const std::string_view special = AsciiForm(stand_in);
      put(special.empty() ? std::string_view(&stand_in, 1) : special);
    } else if (code >= 0x20 && code < 0x7F) {
      const std::string_view special = AsciiForm(c);
      put(special.empty() ? std::string_view(&c, 1) : special);
    } else if (!forms[code].empty()) {
      put(forms[code]);
    } else {
      std::string utf8;
      AppendUtf8(utf8, Cp437ToUnicode(code));
      put(utf8);
    }
  }
}

// False for the codes whose own character AppendLatex does not write: 158 becomes "Pts" and the
// graphics a replacement.
bool LatexKeepsCode(unsigned char code) { return code != 0 && !IsGraphic(code); }

std::string PlainFromLatex(std::string_view latex) {
  std::string plain = LatexReader(latex, 0).Read();
  // Step has turned unescaped tabs and line ends into blanks, so only blanks are trimmed at the
  // ends. A no-break space is another character and stays, and blanks inside the text are not
  // merged.
  const size_t first = plain.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  const size_t last = plain.find_last_not_of(' ');
  return plain.substr(first, last - first + 1);
}

}  // namespace bukiva::cli
