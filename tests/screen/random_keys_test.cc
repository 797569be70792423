// Long runs of random keys, pastes and mouse reports through the whole program on a small catalogue:
// nothing may throw or crash, and every catalogue left behind keeps its shape. The file picker
// is left with Esc, and the directory is set back at every wait for input, so no command ever
// writes outside the test's own directory.
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <string_view>

#include "commands/app.hh"
#include "files/catalogue_files.hh"
#include "files/run_time_error.hh"
#include "app/program.hh"
#include "text/cp437.hh"
#include "screen/memory_terminal.hh"
#include "tests/support/app_fixture.hh"
#include "tests/support/temp_dir.hh"

namespace bukiva::test {
namespace {

namespace fs = std::filesystem;

// Hands out random events until its budget is spent, then ends the run like an exhausted
// script. Keeps the latest events for the failure report.
class RandomTerminal : public TerminalPort {
 public:
  RandomTerminal(uint32_t seed, int budget) : random_(seed), budget_(budget) {}

  void Watch(const Screen* screen) { screen_ = screen; }
  void StayIn(const fs::path& home) { home_ = home; }
  bool Spent() const { return budget_ <= 0; }
  std::string Recent() const {
    std::string text;
    for (const std::string& e : recent_) text += e + " ";
    return text;
  }

  std::optional<InputEvent> WaitEvent(int timeout_ms) override {
    // A loop that waits on and on without taking events would spin on a real terminal too.
    if (++waits_ > 100000) throw std::runtime_error("waits for input without end");
    // Never go on in another directory: the next command could write there.
    // Keys the keyboard held back can walk the picker out of the test's directory. Every
    // command that writes asks something first, so going back here at each wait keeps all
    // writes inside it.
    if (!home_.empty() && fs::current_path() != home_) fs::current_path(home_);
    if (budget_ <= 0) throw ScriptExhausted();  // also mid-wait: a held button, say
    if (timeout_ms >= 0 && Chance(40)) return std::nullopt;  // time passes without input
    --budget_;
    InputEvent event = InPicker() ? InputEvent::Char(27) : Next();
    Remember(event);
    return event;
  }
  void Pause(int) override {}
  void Bell() override {}
  bool MouseAvailable() const override { return true; }
  void Release() override {}
  void Reclaim() override {}

 private:
  bool Chance(int percent) { return std::uniform_int_distribution<int>(0, 99)(random_) < percent; }
  int Pick(int from, int to) { return std::uniform_int_distribution<int>(from, to)(random_); }

  // The picker shows its key help on the status line while it runs.
  bool InPicker() const {
    static const std::string help = Cp(" ↑↓=Auswahl");
    std::string row;
    for (int column = 1; column <= static_cast<int>(help.size()); ++column) {
      row += static_cast<char>(screen_->At(column, 25).ch);
    }
    return row == help;
  }

  InputEvent Next() {
    // Letters (menu hot keys, J/N answers, text), the keys of the bar, the editors and the
    // dialogs, and now and then a mouse report. No '/', so typed names stay in this directory.
    static const std::string kChars = Cp("ADEFGHIJKLMNOPRSTVWXZabcdejnrx019 +-.,äöüß");
    static const uint8_t kScans[] = {59, 60, 61, 62, 63, 64, 65, 66, 67, 68,  // F1-F10
                                     71, 72, 73, 75, 77, 79, 80, 81, 82, 83,  // cursor block
                                     84, 115, 116, 15,                        // Shift+F1, Ctrl+arrows, Shift+Tab
                                     30, 32, 18, 33, 25, 31, 45};             // Alt+A D E F ...
    const int kind = Pick(0, 99);
    if (kind < 45) return InputEvent::Char(static_cast<uint8_t>(kChars[Pick(0, kChars.size() - 1)]));
    if (kind < 60) return InputEvent::Char(Chance(50) ? 13 : 27);
    if (kind < 65) return InputEvent::Char(Chance(50) ? 8 : 9);
    if (kind < 90) return InputEvent::Extended(kScans[Pick(0, std::size(kScans) - 1)]);
    if (kind < 93) {  // a paste of a few lines
      std::string pasted;
      for (int i = Pick(0, 120); i > 0; --i) {
        pasted += Chance(5) ? ' ' : kChars[Pick(0, kChars.size() - 1)];
      }
      return InputEvent::Pasted(pasted);
    }
    InputEvent mouse;
    mouse.kind = InputEvent::Kind::Mouse;
    mouse.column = Pick(1, 80);
    mouse.row = Pick(1, 25);
    mouse.left = Chance(30);
    mouse.right = !mouse.left && Chance(15);
    mouse.wheel = Chance(10) ? (Chance(50) ? -1 : 1) : 0;
    return mouse;
  }

  void Remember(const InputEvent& e) {
    std::ostringstream text;
    if (e.kind == InputEvent::Kind::Paste) {
      text << "p" << e.text.size();
    } else if (e.kind == InputEvent::Kind::Mouse) {
      text << "m(" << e.column << "," << e.row << (e.left ? ",L" : "") << (e.right ? ",R" : "")
           << ")";
    } else if (e.ch != 0) {
      text << "k" << int(e.ch);
    } else {
      text << "s" << int(e.scan);
    }
    recent_.push_back(text.str());
    if (recent_.size() > 60) recent_.pop_front();
  }

  std::mt19937 random_;
  int budget_;
  int waits_ = 0;
  fs::path home_;
  const Screen* screen_ = nullptr;
  std::deque<std::string> recent_;
};

// Every count file names only cards its card file holds (the working directory is directory).
void ExpectCataloguesWhole(const fs::path& directory, const std::string& context) {
  for (const auto& entry : fs::directory_iterator(directory)) {
    const std::string name = entry.path().filename().string();
    if (entry.path().extension() != ".TAG" || !entry.is_regular_file()) continue;
    const std::string base = name.substr(0, name.size() - 3);
    int32_t last = -1;
    try {
      last = ReadLastIndex(base + "BIB");
    } catch (const RunTimeError& error) {
      ADD_FAILURE() << name << " unreadable (" << error.code << ") " << context;
      continue;
    }
    if (last < 0) continue;
    // Names are matched without regard to case, as the program does.
    std::error_code ec;
    const uintmax_t size = fs::file_size(directory / ResolveFileName(base + "BIB"), ec);
    EXPECT_FALSE(ec) << base << "BIB missing for count " << last << " " << context;
    if (!ec) {
      EXPECT_GE(size, uintmax_t(last + 1) * kSlotBytes) << base << "BIB " << context;
    }
  }
}

// What the run starts from: the catalogue K with five cards (odd ones marked), or that
// catalogue without cards or without its mark file, each on a colour or monochrome screen.
enum class Start { FiveCards, NoCards, NoMarkFile };

struct RandomRun {
  uint32_t seed;
  Start start;
  int video_mode;
};

void LayOut(const TempDir& dir, Start start) {
  std::string slots, marks;
  const int cards = start == Start::NoCards ? 0 : 5;
  for (int k = 0; k < cards; ++k) {
    std::string slot(kSlotBytes, '\0');
    EncodeCard(Card("Autor " + std::to_string(k), "Titel"), reinterpret_cast<uint8_t*>(slot.data()));
    slots += slot;
    std::string mark(kMarkRecordBytes, '\0');
    mark[0] = static_cast<char>(k % 2);
    marks += mark;
  }
  if (cards > 0) dir.WriteFile("K.BIB", slots);
  dir.WriteFile("K.TAG", std::to_string(cards - 1) + "\r\n");
  if (start != Start::NoMarkFile) dir.WriteFile("K.MAR", marks);
  dir.WriteFile("BUKIVA.PRO", "BUKIVA\r\n.WORKFILE:K.BIB\r\n.KARTE   :2\r\n");
}

class RandomKeysTest : public ::testing::TestWithParam<RandomRun> {};

TEST_P(RandomKeysTest, NothingBreaksAndCataloguesStayWhole) {
  const uint32_t seed = GetParam().seed;
  TempDir dir;
  setenv("COMSPEC", "/bin/true", 1);  // the OS shell returns at once
  LayOut(dir, GetParam().start);
  RandomTerminal terminal(seed, 10000);
  terminal.StayIn(dir.Path());
  for (int round = 0; !terminal.Spent() && round < 2000; ++round) {
    App app(terminal, GetParam().video_mode);
    app.printer.SetTarget((dir.Path() / "PRN.TXT").string());  // print jobs go to a file
    terminal.Watch(&app.screen);
    const auto context = [&] {
      return "seed " + std::to_string(seed) + " round " + std::to_string(round) +
             ", last events: " + terminal.Recent();
    };
    try {
      RunProgram(app);
    } catch (const ScriptExhausted&) {
    } catch (const RunTimeError& error) {
      // Deleting a catalogue whose count or mark file is missing ends the program on purpose;
      // the run goes on as after a new start. Any other run-time error is a fault.
      const bool deleting = std::string_view(error.what()).substr(0, 7) == "delete ";
      if (!(error.code == 2 && deleting)) {
        ADD_FAILURE() << "run-time error " << error.code << " (" << error.what() << ") "
                      << context();
        break;
      }
    } catch (const std::exception& error) {
      ADD_FAILURE() << "exception: " << error.what() << " " << context();
      break;
    }
    fs::current_path(dir.Path());  // the run may have ended inside the picker elsewhere
    ExpectCataloguesWhole(dir.Path(), context());
    if (::testing::Test::HasFailure()) break;
  }
  unsetenv("COMSPEC");
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomKeysTest,
                         ::testing::Values(RandomRun{1, Start::FiveCards, kColourMode},
                                         RandomRun{2, Start::FiveCards, kColourMode},
                                         RandomRun{3, Start::FiveCards, kMonochromeMode},
                                         RandomRun{4, Start::NoCards, kColourMode},
                                         RandomRun{5, Start::NoCards, kMonochromeMode},
                                         RandomRun{6, Start::NoMarkFile, kColourMode}));

}  // namespace
}  // namespace bukiva::test
