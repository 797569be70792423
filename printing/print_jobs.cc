#include "printing/print_jobs.hh"

#include <functional>
#include <optional>

#include "files/catalogue_files.hh"
#include "files/run_time_error.hh"
#include "files/slot_reader.hh"
#include "printing/print_text.hh"
#include "text/cp437.hh"

namespace bukiva {
namespace {

constexpr uint8_t kErrorWindowAttr = 112;  // black on light grey
constexpr int kAllDoubleFrame = 15;
constexpr int kBottomCentredTitle = 4;
constexpr int kSingleFrame = 0;

// One running job: its lines go to the printer, each followed by the output check. Once a
// check has shown the error window every call answers false and nothing more is sent. While a
// spooler holds the job up a box says so, and Esc gives the job up.
class JobOutput : public SpoolerWait {
 public:
  JobOutput(PrintServices& services, int message_foreground, int message_background)
      : s_(services), foreground_(message_foreground), background_(message_background) {
    s_.printer.BeginJob(this);
  }
  // Left early (the program is ending): the job is cut short, without any window.
  ~JobOutput() override {
    if (!finished_) s_.printer.CutJobShort();
    CloseWaitBox();
  }
  JobOutput(const JobOutput&) = delete;
  JobOutput& operator=(const JobOutput&) = delete;

  bool Line(std::string_view cp437, std::string_view more = {}) {
    if (aborted_) return false;
    s_.printer.WriteLine(cp437, more);
    return Check();
  }
  bool EmptyLines(int count) {
    for (int i = 0; i < count; ++i) {
      if (!Line("")) return false;
    }
    return true;
  }
  bool FormFeed() { return Line("\f"); }
  bool CardBlock(const CardFields& card, int32_t number, int first_line) {
    for (int line = first_line; line <= kCardBlockLines; ++line) {
      if (line == 1) {
        CardBlockLine(card, number, line, line_);
        if (!Line(line_)) return false;
      } else {
        const LineParts parts = CardBlockParts(card, line);
        if (!Line(parts.label, parts.value)) return false;
      }
    }
    return true;
  }
  // What is printed so far reaches the printer before the user is asked for a new sheet.
  bool SheetChange() {
    if (aborted_) return false;
    s_.printer.EndOfSheet();
    if (!Check()) return false;
    CloseWaitBox();
    if (sheet_text_.empty()) sheet_text_ = Cp("Legen Sie bitte ein neues Blatt ein !");
    s_.dialogs.SetMessageColours(foreground_, background_);
    s_.dialogs.MessageBox(sheet_text_);
    return true;
  }
  // The job's end; a failure of the last piece (or of the spooler) still shows the window.
  void Finish() {
    if (finished_) return;
    finished_ = true;
    s_.printer.EndJob();
    if (!aborted_) Check();
    CloseWaitBox();
  }
  // A failed read of the catalogue ends the job through the error window like a failed write;
  // what was printed before it is still sent.
  void ReadFailed(int code) {
    Finish();
    if (aborted_) return;
    int flag = code;
    CloseWaitBox();
    PrinterErrorBox(s_.windows, s_.keyboard, flag);
    aborted_ = true;
  }

  std::string& Scratch() { return line_; }

  // The spooler holds the job up: the box shows it (from the first question on) and Esc or the
  // right button gives the job up.
  bool KeepWaiting() override {
    if (!wait_box_) {
      wait_box_ = s_.windows.Create(19, 12, 44, 3);
      if (wait_box_) {
        s_.windows.SetColours(*wait_box_, kErrorWindowAttr, kErrorWindowAttr, kErrorWindowAttr);
        s_.windows.SetFrameStyle(*wait_box_, kSingleFrame);
        s_.windows.Show(*wait_box_);
        s_.windows.Write(*wait_box_, 2, 1, Cp("Warte auf den Drucker... (Esc bricht ab)"));
      }
    }
    return !s_.keyboard.PollEsc();
  }

 private:
  void CloseWaitBox() {
    if (wait_box_) s_.windows.Close(*wait_box_);
    wait_box_.reset();
  }
  bool Check() {
    int flag = s_.printer.TakeStatus();
    if (flag != 0) CloseWaitBox();
    PrinterErrorBox(s_.windows, s_.keyboard, flag);
    aborted_ = flag == 1;
    return !aborted_;
  }

  PrintServices& s_;
  int foreground_, background_;
  std::string line_;
  std::string sheet_text_;
  bool aborted_ = false;
  bool finished_ = false;
  std::optional<OverlappingWindows::Handle> wait_box_;
};

// Runs a job body and ends the job, also when a catalogue file fails to read.
void RunJob(JobOutput& out, const std::function<void()>& body) {
  try {
    body();
  } catch (const RunTimeError& error) {
    out.ReadFailed(error.code);
    return;
  }
  out.Finish();
}

}  // namespace

void PrinterErrorBox(OverlappingWindows& windows, Keyboard& keyboard, int& abort_flag) {
  if (abort_flag == 0) return;
  if (const auto h = windows.Create(1, 21, 80, 5)) {
    windows.SetColours(*h, kErrorWindowAttr, kErrorWindowAttr, kErrorWindowAttr);
    windows.SetFrameStyle(*h, kAllDoubleFrame);
    windows.SetTitle(*h, Cp("< Bitte beliebige Taste drücken >"), kBottomCentredTitle);
    windows.Show(*h);
    windows.Write(*h, 2, 2, Cp("FEHLER beim Zugriff auf den Drucker !"));
    keyboard.WaitKey();
    windows.Close(*h);
  }
  abort_flag = 1;
}

void PrintCurrentCard(PrintServices& services, const std::string& card_file, int32_t k) {
  JobOutput out(services, 0, 0);
  RunJob(out, [&] {
    const CardRecord card = ReadCard(card_file, k);
    out.CardBlock(FieldsOfCard(card), k + 1, 3);
  });
}

void PrintAllCards(PrintServices& services, const std::string& card_file,
                   int message_foreground, int message_background) {
  JobOutput out(services, message_foreground, message_background);
  RunJob(out, [&] {
    const int32_t n = ReadLastIndex(card_file);
    CardFileScanner cards(card_file);
    int32_t i = 0;
    while (i <= n) {
      if (!out.CardBlock(FieldsOfSlot(cards.Slot(i)), i + 1, 1) || !out.EmptyLines(7)) return;
      if (i + 1 > n) return;
      ++i;
      if (!out.CardBlock(FieldsOfSlot(cards.Slot(i)), i + 1, 1) || !out.EmptyLines(1)) return;
      if (!out.SheetChange()) return;
      ++i;
    }
  });
}

void PrintMarkedCards(PrintServices& services, const std::string& card_file,
                      int message_foreground, int message_background) {
  JobOutput out(services, message_foreground, message_background);
  RunJob(out, [&] {
    const int32_t n = ReadLastIndex(card_file);
    MarkFileScanner marks(card_file);
    CardFileScanner cards(card_file);
    bool first_on_sheet = true;
    for (int32_t i = 0; i <= n; ++i) {
      if (!marks.Marked(i)) continue;
      const CardFields card = FieldsOfSlot(cards.Slot(i));
      if (first_on_sheet) {
        if (!out.CardBlock(card, i + 1, 1)) return;
      } else if (!out.EmptyLines(4) || !out.CardBlock(card, i + 1, 1) || !out.FormFeed() ||
                 !out.SheetChange()) {
        return;
      }
      first_on_sheet = !first_on_sheet;
    }
  });
}

void PrintTitleList(PrintServices& services, const std::string& card_file,
                    int message_foreground, int message_background) {
  JobOutput out(services, message_foreground, message_background);
  RunJob(out, [&] {
    const int32_t n = ReadLastIndex(card_file);
    const std::string heading = "Karteikarten-Titel", rule(75, '-');
    if (!out.Line(heading) || !out.Line(rule)) return;
    CardFileScanner cards(card_file);
    int t = 0;
    for (int32_t i = 0; i <= n; ++i) {
      const uint8_t* slot = cards.Slot(i);
      TitleLine(FieldInSlot(slot, kAuthor), FieldInSlot(slot, kTitle), out.Scratch());
      if (!out.Line(out.Scratch())) return;
      if (++t > 60) {
        if (!out.FormFeed() || !out.SheetChange() || !out.Line(heading) || !out.Line(rule)) return;
        t = 0;
      }
    }
  });
}

void PrintMarkedTitleList(PrintServices& services, const std::string& card_file,
                          int message_foreground, int message_background) {
  JobOutput out(services, message_foreground, message_background);
  RunJob(out, [&] {
    const int32_t n = ReadLastIndex(card_file);
    const std::string heading = "Liste der Titel aller markierten Karten", rule(79, '-');
    if (!out.Line(heading) || !out.Line(rule)) return;
    MarkFileScanner marks(card_file);
    CardFileScanner cards(card_file);
    int lines = 3;
    for (int32_t i = 0; i <= n; ++i) {
      if (!marks.Marked(i)) continue;
      const uint8_t* slot = cards.Slot(i);
      TitleLine(FieldInSlot(slot, kAuthor), FieldInSlot(slot, kTitle), out.Scratch());
      if (!out.Line(out.Scratch())) return;
      if (++lines + 1 > 60) {
        if (!out.FormFeed() || !out.SheetChange() || !out.Line(heading) || !out.Line(rule)) return;
        lines = 3;
      }
    }
  });
}

}  // namespace bukiva
