#include "editing/line_editor.hh"

#include <algorithm>

namespace bukiva {

namespace {

inline constexpr uint8_t kEnterChar = 13;
inline constexpr uint8_t kEscChar = 27;
inline constexpr uint8_t kBackspaceChar = 8;
inline constexpr uint8_t kCtrlY = 25;
inline constexpr size_t kBufferLimit = 255;

enum class Flavour { Text, Digits };

// One edit from its start to the exit key. Positions p are 1-based: 1 <= p <= L + 1 <= M + 1.
class FieldEdit {
 public:
  FieldEdit(LineEditor& editor, Flavour flavour, int column, int row, int maximum,
            std::string_view initial)
      : screen_(editor.screen),
        keyboard_(editor.keyboard),
        state_(editor.state),
        flavour_(flavour),
        column_(column),
        row_(row),
        maximum_(maximum) {
    // A longer initial text is outside the contract; cut it so L <= M always holds.
    size_t limit = std::min<size_t>(static_cast<size_t>(std::max(maximum, 0)), kBufferLimit);
    text_ = std::string(initial.substr(0, std::min(initial.size(), limit)));
  }

  EditResult Run() {
    screen_.CursorHalf();  // even with insert mode on, until Ins is pressed
    uint8_t remembered = screen_.TextAttr();
    attr_ = EditingAttr();
    screen_.SetTextAttr(attr_);
    Write(1, text_ + std::string(maximum_ - Length(), ' '));
    p_ = 1;
    PlaceCursor();

    uint8_t exit_code = 0;
    for (;;) {
      LineInput input = keyboard_.ReadLineInput();
      if (input.pasted) {
        Paste(input.text);
        PlaceCursor();
        continue;
      }
      const KeyPair key = input.key;
      if (key.ch == kEnterChar || key.ch == kEscChar) {
        exit_code = key.ch;
        break;
      }
      if (key.ch == 0 && IsExitScanCode(key.scan)) {
        exit_code = key.scan;
        break;
      }
      Act(key);
      PlaceCursor();
    }
    screen_.SetTextAttr(remembered);
    return EditResult{text_, exit_code, Length()};
  }

 private:
  int Length() const { return static_cast<int>(text_.size()); }
  // Character at 1-based position i.
  char At(int i) const { return text_[i - 1]; }

  uint8_t EditingAttr() const {
    if (!screen_.Monochrome()) return MakeAttr(0, 3);
    return flavour_ == Flavour::Text ? MakeAttr(0, 7) : MakeAttr(7, 0);
  }

  // Writes from the cell of position p.
  void Write(int p, std::string_view s) { screen_.WriteAttr(column_ + p - 1, row_, attr_, s); }
  void PlaceCursor() { screen_.MoveCursor(column_ + p_ - 1, row_); }

  void Act(KeyPair key) {
    const int length = Length();
    if (key.ch == 0) {
      switch (key.scan) {
        case scan::kHome:
          p_ = 1;
          break;
        case scan::kLeft:
          if (p_ > 1) --p_;
          break;
        case scan::kRight:
          if (p_ < maximum_ && p_ <= length) ++p_;
          break;
        // On a text of M - 1 or M characters End stops on the last character.
        case scan::kEnd:
          p_ = length <= maximum_ - 2 ? length + 1 : length;
          break;
        case scan::kCtrlLeft:
          WordLeft();
          break;
        case scan::kCtrlRight:
          WordRight();
          break;
        case scan::kDel:
          if (p_ <= length) Remove(p_);
          break;
        case scan::kIns:
          if (flavour_ == Flavour::Text) ToggleInsert();
          break;
        default:
          break;
      }
      return;
    }
    if (key.ch == kBackspaceChar) {
      if (p_ > 1) {
        Remove(p_ - 1);
        --p_;
      }
    } else if (key.ch == kCtrlY) {
      Write(1, std::string(maximum_, ' '));
      text_.clear();
      p_ = 1;
    } else if (Accepted(key.ch)) {
      Type(static_cast<char>(key.ch));
    }
  }

  // A paste is typed into this field only: it never ends the edit, and what the field does not
  // take (past its end, or not accepted) is dropped with one beep for the whole paste.
  void Paste(std::string_view text) {
    bool dropped = false;
    for (char c : text) {
      if (p_ > maximum_ || !Accepted(static_cast<uint8_t>(c))) {
        dropped = true;
        continue;
      }
      Type(c);
    }
    if (dropped) keyboard_.Beep();
  }

  bool Accepted(uint8_t ch) const {
    return flavour_ == Flavour::Text ? AcceptedByEditText(ch) : AcceptedByEditDigits(ch);
  }

  void WordLeft() {
    if (p_ <= 1) return;
    int i = std::max(p_ - 2, 0);
    while (i > 0 && At(i) != ' ') --i;
    p_ = i + 1;
  }

  void WordRight() {
    const int length = Length();
    if (p_ + 1 < length) {
      int i = p_ + 1;
      while (i < length && At(i) != ' ') ++i;
      p_ = i + 1;
    } else {
      p_ = length + 1;
    }
  }

  void ToggleInsert() {
    state_.insert_mode = !state_.insert_mode;
    if (state_.insert_mode) {
      screen_.CursorBlock();
    } else {
      screen_.CursorHalf();
    }
  }

  // The characters after k move one cell left; the old last cell becomes blank.
  void Remove(int k) {
    text_.erase(k - 1, 1);
    Write(k, text_.substr(k - 1) + " ");
  }

  void Type(char ch) {
    if (p_ > maximum_) return;
    const bool insert = flavour_ == Flavour::Text && state_.insert_mode;
    if (insert) {
      text_.insert(text_.begin() + (p_ - 1), ch);
      // On a full field the old last character falls off the end.
      if (Length() > maximum_) text_.pop_back();
      Write(p_, text_.substr(p_ - 1));
    } else {
      if (p_ <= Length()) {
        text_[p_ - 1] = ch;
      } else {
        text_.push_back(ch);
      }
      Write(p_, std::string(1, ch));
    }
    ++p_;
  }

  Screen& screen_;
  Keyboard& keyboard_;
  LineEditorState& state_;
  Flavour flavour_;
  int column_;
  int row_;
  int maximum_;
  std::string text_;
  int p_ = 1;
  uint8_t attr_ = 0;
};

}  // namespace

bool IsExitScanCode(uint8_t scan) {
  return (scan >= scan::kF1 && scan <= scan::kF10) || scan == scan::kUp || scan == scan::kPgUp ||
         scan == scan::kDown || scan == scan::kPgDn ||
         (scan >= scan::kShiftF1 && scan <= scan::kAltF10);
}

bool AcceptedByEditText(uint8_t ch) {
  if ((ch >= 32 && ch <= 34) || ch == 37 || ch == 38 || (ch >= 40 && ch <= 63)) return true;
  if ((ch >= 65 && ch <= 90) || (ch >= 95 && ch <= 122)) return true;
  // ü ä Ä ö Ö Ü ß
  switch (ch) {
    case 129:
    case 132:
    case 142:
    case 148:
    case 153:
    case 154:
    case 225:
      return true;
    default:
      return false;
  }
}

bool AcceptedByEditDigits(uint8_t ch) { return ch == ',' || ch == '.' || (ch >= '0' && ch <= '9'); }

EditResult EditText(LineEditor& editor, int column, int row, int maximum,
                    std::string_view initial) {
  return FieldEdit(editor, Flavour::Text, column, row, maximum, initial).Run();
}

EditResult EditDigits(LineEditor& editor, int column, int row, int maximum,
                      std::string_view initial) {
  return FieldEdit(editor, Flavour::Digits, column, row, maximum, initial).Run();
}

}  // namespace bukiva
