// The program in a pseudo-terminal: the time from its start to the first frame and to its end,
// against a minimal ncurses program; and the bytes sent to the terminal for paging to the next
// card and for a pull-down, against a full repaint of the page.
#include <cstdio>
#include <stdexcept>

#include "bench/bench_sections.hh"
#include "bench/bench_support.hh"
#include "bench/pty_session.hh"
#include "files/profile.hh"

namespace bukiva::bench {
namespace {

// The status text on row 25, the last row of the first frame.
constexpr const char* kFirstFrameEnd = "Dateioperationen";
constexpr const char* kQuitQuestion = "beenden";
constexpr const char* kPgDn = "\x1b[6~";

void Expect(bool condition, const char* what) {
  if (!condition) throw std::runtime_error(what);
}

struct Timing {
  double first_frame = 0;
  double whole = 0;
};

Timing TimeBukiva(const BenchContext& context) {
  Timing timing;
  timing.whole = Milliseconds([&] {
    PtySession session({context.bukiva}, context.directory);
    timing.first_frame = Milliseconds([&] { Expect(session.WaitFor(kFirstFrameEnd), "no frame"); });
    session.Mark();
    session.Send("E");
    Expect(session.WaitFor(kQuitQuestion), "no quit question");
    session.Send("\r");
    Expect(session.WaitForExit() == 0, "bukiva failed");
  });
  return timing;
}

Timing TimeMinimal(const BenchContext& context) {
  Timing timing;
  timing.whole = Milliseconds([&] {
    PtySession session({context.minimal_curses}, context.directory);
    timing.first_frame =
        Milliseconds([&] { Expect(session.WaitFor("Ende der Seite"), "no frame"); });
    session.Send("q");
    Expect(session.WaitForExit() == 0, "the minimal program failed");
  });
  return timing;
}

// Medians of each figure over the runs.
Timing MedianTiming(int runs, Timing (*run)(const BenchContext&), const BenchContext& context) {
  std::vector<double> frames, wholes;
  for (int r = 0; r < runs; ++r) {
    const Timing t = run(context);
    frames.push_back(t.first_frame);
    wholes.push_back(t.whole);
  }
  std::sort(frames.begin(), frames.end());
  std::sort(wholes.begin(), wholes.end());
  return {frames[frames.size() / 2], wholes[wholes.size() / 2]};
}

struct Count {
  size_t bytes = 0;
  size_t text = 0;  // without the control sequences: what the cells' characters need alone
};
struct Bytes {
  Count page_down, open, close;
  size_t repaint = 0;
};

// Bytes of output that are not part of an escape sequence (CSI, charset choice, ESC letter).
size_t TextBytes(const std::string& output) {
  size_t text = 0;
  for (size_t i = 0; i < output.size(); ++i) {
    if (output[i] != '\x1b') {
      ++text;
      continue;
    }
    if (i + 1 < output.size() && output[i + 1] == '[') {
      i += 2;
      while (i < output.size() && !(output[i] >= '@' && output[i] <= '~')) ++i;
    } else if (i + 1 < output.size() && (output[i + 1] == '(' || output[i + 1] == ')')) {
      i += 2;
    } else {
      ++i;
    }
  }
  return text;
}

Bytes CountBytes(const BenchContext& context) {
  PtySession session({context.bukiva}, context.directory);
  Expect(session.WaitFor(kFirstFrameEnd), "no frame");
  session.ReadUntilQuiet();
  Bytes bytes;
  const auto count = [&session](std::string_view keys) {
    session.Mark();
    session.Send(keys);
    session.ReadUntilQuiet();
    return Count{session.BytesSinceMark(), TextBytes(session.OutputSinceMark())};
  };
  bytes.page_down = count(kPgDn);
  bytes.open = count("\r");   // the pull-down of SUCHFUNKTIONEN, preselected by the paging
  bytes.close = count("\x1b");
  session.Mark();
  session.SignalResize();
  session.ReadUntilQuiet();
  bytes.repaint = session.BytesSinceMark();
  session.Mark();
  session.Send("E");
  Expect(session.WaitFor(kQuitQuestion), "no quit question");
  session.Send("\r");
  Expect(session.WaitForExit() == 0, "bukiva failed");
  return bytes;
}

bool ReportBytes(const char* what, Count count, size_t repaint) {
  const double share = 100.0 * static_cast<double>(count.bytes) / static_cast<double>(repaint);
  const bool met = share <= 15.0;
  std::printf("%-40s %9zu B  | %-34s %9zu B  | share %5.1f %% (target <= 15 %%) %s"
              " [characters alone %zu B]\n",
              what, count.bytes, "full repaint of the page", repaint, share, met ? "ok" : "MISSED",
              count.text);
  std::fflush(stdout);
  return met;
}

}  // namespace

int BenchTerminal(const BenchContext& context) {
  CatalogueSession session;
  session.catalogue_name = context.large;
  session.colours = ColourSettings::Defaults(false);
  WriteProfile(session);

  TimeBukiva(context);  // the program and its libraries in the page cache
  TimeMinimal(context);
  const Timing bukiva = MedianTiming(context.runs, TimeBukiva, context);
  const Timing minimal = MedianTiming(context.runs, TimeMinimal, context);
  int missed = 0;
  missed += !Report("start-up to the first frame", bukiva.first_frame,
                    "minimal ncurses program", minimal.first_frame, 2.0);
  missed += !Report("start, first frame, quit with E + Enter", bukiva.whole,
                    "minimal ncurses program", minimal.whole, 2.0);

  const Bytes bytes = CountBytes(context);
  missed += !ReportBytes("bytes for PgDn to the next card", bytes.page_down, bytes.repaint);
  missed += !ReportBytes("bytes for opening a pull-down", bytes.open, bytes.repaint);
  missed += !ReportBytes("bytes for closing a pull-down", bytes.close, bytes.repaint);
  return missed;
}

}  // namespace bukiva::bench
