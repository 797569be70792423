/*
 * Makes the test catalogues of the benchmarks, times jobs, prints the result lines and starts
 * other programs. WriteCatalogue fills the card file from MakeCard and then adds the marks and the
 * last index to match. Median times a job through Milliseconds, and Report and ReportQuantity
 * judge a figure against a limit and return whether it was met. The block helpers do plain
 * sequential file input and output.
 */
#include "bench/bench_support.hh"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "files/catalogue_files.hh"
#include "files/slot_reader.hh"
#include "text/cp437.hh"

extern char** environ;

namespace bukiva::bench {
namespace {

template <size_t N>
const char* Pick(std::mt19937& random, const std::array<const char*, N>& words) {
  return words[random() % N];
}

}  // namespace

// A card depends on the sequence of draws from the shared generator: one more draw, or a word
// added to a list, changes the cards that follow for the same seed, and with them the measured
// work.
CardRecord MakeCard(std::mt19937& random) {
  static constexpr std::array<const char*, 24> kSurnames = {
      "Fontane", "Kafka", "Mann",   "Hesse",  "Goethe",     "Schiller", "Brecht", "Grass",
      "Böll",    "Storm", "Keller", "Musil",  "Zweig",      "Rilke",    "Heine",  "Kleist",
      "Büchner", "Lenz",  "Wolf",   "Frisch", "Dürrenmatt", "Seghers",  "Roth",   "Fallada"};
  static constexpr std::array<const char*, 16> kFirstNames = {
      "Theodor",  "Franz",   "Thomas",    "Hermann", "Johann", "Friedrich",    "Bertolt", "Günter",
      "Heinrich", "Theodor", "Gottfried", "Robert",  "Stefan", "Rainer Maria", "Christa", "Max"};
  static constexpr std::array<const char*, 32> kTitleWords = {
      "Der",      "Die",   "Das",    "Schloss", "Prozess", "Zauberberg", "Steppenwolf", "Reise",
      "Nacht",    "Haus",  "Garten", "Licht",   "Sommer",  "Winter",     "Geschichte",  "Briefe",
      "Gedichte", "und",   "im",     "am",      "Meer",    "Stadt",      "Jahre",       "Kinder",
      "Wald",     "Spiel", "Zeit",   "Welt",    "Lied",    "Straße",     "Abend",       "Zug"};
  static constexpr std::array<const char*, 11> kOtherSubjects = {
      "Lyrik",       "Drama", "Erzählung", "Biographie",        "Geschichte", "Philosophie",
      "Kunst",       "Reisen", "Kochen",   "Naturwissenschaft", "Essay"};
  static constexpr std::array<const char*, 10> kPublishers = {
      "Suhrkamp", "Fischer", "Rowohlt",  "Reclam", "dtv",
      "Hanser",   "Insel",   "Diogenes", "Aufbau", "Kiepenheuer & Witsch"};
  static constexpr std::array<const char*, 8> kPlaces = {"Regal 1",  "Regal 2",  "Arbeitszimmer",
                                                         "Keller",   "Flur",     "Wohnzimmer",
                                                         "Karton 3", "Dachboden"};
  static constexpr std::array<const char*, 8> kPeople = {"Anna", "Bernd", "Claudia", "Dieter",
                                                         "Eva",  "Frank", "Gisela",  "Horst"};

  CardRecord card;
  auto& f = card.fields;
  f[kAuthor] = std::string(Pick(random, kSurnames)) + ", " + Pick(random, kFirstNames);
  const int title_words = 2 + static_cast<int>(random() % 4);
  for (int w = 0; w < title_words; ++w) {
    if (w > 0) f[kTitle] += ' ';
    f[kTitle] += Pick(random, kTitleWords);
  }
  if (random() % 2 == 0) {
    f[kSubtitle] = std::string(Pick(random, kTitleWords)) + " " + Pick(random, kTitleWords);
  }
  if (random() % 5 == 0) f[kSeries] = std::string("Bibliothek ") + Pick(random, kTitleWords);
  // Novels make up half of the shelf: marking by the subject "Roman" hits about every other card.
  f[kSubject] = random() % 2 == 0 ? "Roman" : Pick(random, kOtherSubjects);
  f[kPublisher] = Pick(random, kPublishers);
  if (random() % 6 == 0) f[kVolume] = std::to_string(1 + random() % 12);
  // Gives texts of the form 3-423-10871-5: the middle groups run from 100 to 999 and from 10000 to
  // 99999, and the last digit is drawn, not computed from the others.
  f[kIsbn] = "3-" + std::to_string(100 + random() % 900) + "-" +
             std::to_string(10000 + random() % 90000) + "-" + std::to_string(random() % 10);
  f[kYear] = std::to_string(1900 + random() % 100);
  f[kEdition] = std::to_string(1 + random() % 9);
  f[kPages] = std::to_string(80 + random() % 900);
  f[kPrice] = std::to_string(5 + random() % 60) + ",80";
  f[kLocation] = Pick(random, kPlaces);
  if (random() % 10 == 0) {
    f[kBorrowedFrom] = Pick(random, kPeople);
    // Days stop at 28 so that the date exists in any month, and months stop at 9 because the "0"
    // before them is fixed text.
    f[kReturnDate] =
        std::to_string(1 + random() % 28) + ".0" + std::to_string(1 + random() % 9) + ".1993";
  }
  if (random() % 8 == 0) {
    f[kLentTo] = Pick(random, kPeople);
    f[kLentOn] = "12.03.1993";
  }
  if (random() % 4 == 0) f[kRemark1] = "signiert, Schutzumschlag leicht beschädigt";
  // Converted last and in one place: the literals above are UTF-8, where an umlaut takes two
  // bytes, while the card file holds CP437, where it takes one.
  for (std::string& text : f) text = Cp(text);
  return card;
}

void WriteCatalogue(const std::string& name, int32_t cards, uint32_t seed) {
  std::mt19937 random(seed);
  RecordFileWriter writer(name, kSlotBytes);
  for (int32_t k = 0; k < cards; ++k) writer.AddCard(MakeCard(random));
  writer.Finish();
  WriteMarks(name, cards, [](int32_t) { return false; });
  // Cards count from 0, so 2,000 cards give a last index of 1999.
  WriteLastIndex(name, cards - 1);
}

void WriteMarks(const std::string& card_file, int32_t records,
                const std::function<bool(int32_t)>& marked) {
  RecordFileWriter marks(CatalogueFiles::Of(card_file).mark, kMarkRecordBytes);
  for (int32_t k = 0; k < records; ++k) marks.AddMark(marked(k) ? 1 : 0);
  marks.Finish();
}

double Milliseconds(const std::function<void()>& job) {
  // The steady clock never runs backwards, so setting the system time during a job cannot distort
  // the figure.
  const auto start = std::chrono::steady_clock::now();
  job();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

double Median(int runs, const std::function<void()>& job, const std::function<void()>& prepare) {
  std::vector<double> times;
  for (int r = 0; r < runs; ++r) {
    // Runs before the clock starts, so its cost stays out of the figure; an empty function means
    // no preparation.
    if (prepare) prepare();
    times.push_back(Milliseconds(job));
    if (getenv("BENCH_TRACE")) fprintf(stderr, "  run %.1f ms\n", times.back());
  }
  std::sort(times.begin(), times.end());
  // Nine runs give times[4], the fifth of the sorted values; an even count takes the upper of the
  // middle two, times[2] for four runs. runs must be at least 1, since an empty list has no
  // element to return.
  return times[times.size() / 2];
}

bool Report(const std::string& operation, double ms, const std::string& baseline,
            double baseline_ms, double limit) {
  const double ratio = ms / baseline_ms;
  const bool met = ratio <= limit;
  std::printf("%-40s %9.3f ms | %-34s %9.3f ms | ratio %5.2f (target <= %.2f) %s\n",
              operation.c_str(), ms, baseline.c_str(), baseline_ms, ratio, limit,
              met ? "ok" : "MISSED");
  std::fflush(stdout);
  return met;
}

bool ReportQuantity(const std::string& what, double value, const std::string& unit,
                    double limit) {
  // A value equal to the limit is a miss here, whereas Report accepts a ratio equal to its limit.
  const bool met = value < limit;
  std::printf("%-40s %9.2f %-2s (target < %.0f %s) %s\n", what.c_str(), value, unit.c_str(), limit,
              unit.c_str(), met ? "ok" : "MISSED");
  std::fflush(stdout);
  return met;
}

uint64_t ReadInBlocks(const std::string& file) {
  const int fd = ::open(file.c_str(), O_RDONLY);
  if (fd < 0) throw std::runtime_error("cannot open " + file);
  std::vector<char> block(1 << 20);
  uint64_t total = 0;
  ssize_t n = 0;
  while ((n = ::read(fd, block.data(), block.size())) > 0) total += static_cast<uint64_t>(n);
  ::close(fd);
  return total;
}

void WriteInBlocks(const std::string& file, uint64_t bytes) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) throw std::runtime_error("cannot create " + file);
  std::vector<char> block(1 << 20);
  while (bytes > 0) {
    // The last block may be shorter: 2.5 MiB is written as 1, 1 and 0.5 MiB.
    const size_t size = static_cast<size_t>(std::min<uint64_t>(bytes, block.size()));
    if (::write(fd, block.data(), size) != static_cast<ssize_t>(size)) {
      throw std::runtime_error("cannot write " + file);
    }
    bytes -= size;
  }
  ::close(fd);
}

int RunProgram(const std::vector<std::string>& argv, const std::string& stdout_file,
               struct rusage* usage) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // An empty name discards the child's output, "-" lets it share this program's stdout, and any
  // other name is a file created or emptied for it.
  const std::string target = stdout_file.empty() ? "/dev/null" : stdout_file;
  if (target != "-") {
    posix_spawn_file_actions_addopen(&actions, 1, target.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
  }
  // The argument array needs writable char pointers, so they point into this copy, which must not
  // change or go away before the spawn.
  std::vector<std::string> args = argv;
  std::vector<char*> raw;
  for (std::string& a : args) raw.push_back(a.data());
  raw.push_back(nullptr);
  pid_t pid = 0;
  // Returns an error number instead of setting errno, and 0 on success. A name without a slash is
  // looked up in PATH.
  const int failed = posix_spawnp(&pid, raw[0], &actions, nullptr, raw.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) throw std::runtime_error("cannot start " + argv[0]);
  int status = 0;
  ::wait4(pid, &status, 0, usage);
  // A child ended by a signal has no exit code and yields -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string OwnDirectory() {
  // The link names the running binary itself, so the result does not depend on the current
  // directory or on how the program was called.
  return std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
}

}  // namespace bukiva::bench
