// Times the search for a word that no card holds over a catalogue of 200001 cards, against
// `grep -F -c` of the same word over the card file and a plain read of it in 1 MiB blocks.
// Usage: bukiva_bench_search [runs]   (prints one line per search kind)
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "catalogue/files/card_record.hh"
#include "catalogue/files/catalogue_files.hh"
#include "catalogue/files/slot_reader.hh"
#include "catalogue/files/word_match.hh"
#include "screen/cp437.hh"

extern char** environ;

namespace bukiva {
namespace {

constexpr int32_t kCards = 200001;
constexpr const char* kAbsentWord = "Zwerghamster";

template <size_t N>
const char* Pick(std::mt19937& random, const std::array<const char*, N>& words) {
  return words[random() % N];
}

// Cards with the spread of a private library: names, titles of two to five words, subtitles on
// about half of them, publishers, places, ISBNs, years, some lent out.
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
  static constexpr std::array<const char*, 12> kSubjects = {
      "Roman",       "Lyrik", "Drama",  "Erzählung",         "Biographie", "Geschichte",
      "Philosophie", "Kunst", "Reisen", "Naturwissenschaft", "Kochen",     "Essay"};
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
  f[kSubject] = Pick(random, kSubjects);
  f[kPublisher] = Pick(random, kPublishers);
  if (random() % 6 == 0) f[kVolume] = std::to_string(1 + random() % 12);
  f[kIsbn] = "3-" + std::to_string(100 + random() % 900) + "-" +
             std::to_string(10000 + random() % 90000) + "-" + std::to_string(random() % 10);
  f[kYear] = std::to_string(1900 + random() % 100);
  f[kEdition] = std::to_string(1 + random() % 9);
  f[kPages] = std::to_string(80 + random() % 900);
  f[kPrice] = std::to_string(5 + random() % 60) + ",80";
  f[kLocation] = Pick(random, kPlaces);
  if (random() % 10 == 0) {
    f[kBorrowedFrom] = Pick(random, kPeople);
    f[kReturnDate] =
        std::to_string(1 + random() % 28) + ".0" + std::to_string(1 + random() % 9) + ".1993";
  }
  if (random() % 8 == 0) {
    f[kLentTo] = Pick(random, kPeople);
    f[kLentOn] = "12.03.1993";
  }
  if (random() % 4 == 0) f[kRemark1] = "signiert, Schutzumschlag leicht beschädigt";
  for (std::string& text : f) text = Cp(text);  // the files hold code page 437
  return card;
}

void WriteCatalogue(const std::string& name) {
  std::mt19937 random(1993);
  RecordFileWriter cards(name, kSlotBytes);
  RecordFileWriter marks(CompanionName(name, "MAR"), kMarkRecordBytes);
  for (int32_t k = 0; k < kCards; ++k) {
    cards.AddCard(MakeCard(random));
    marks.AddMark(0);
  }
  cards.Finish();
  marks.Finish();
  WriteLastIndex(name, kCards - 1);
}

double Milliseconds(const std::function<void()>& job) {
  const auto start = std::chrono::steady_clock::now();
  job();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

double Median(int runs, const std::function<void()>& job) {
  std::vector<double> times;
  for (int r = 0; r < runs; ++r) times.push_back(Milliseconds(job));
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

// The scan SearchCards runs, without the screen: count file, card file, every slot.
void SearchForAbsentWord(const std::string& catalogue, int kind) {
  const int32_t last_index = ReadLastIndex(catalogue);
  CardFileScanner cards(catalogue);
  WordScan scan(cards, SearchFields(kind), kAbsentWord, last_index);
  if (scan.Next()) {
    std::fprintf(stderr, "the absent word was found\n");
    std::exit(1);
  }
}

void Grep(const std::string& file) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  std::string grep = "grep", f = "-F", c = "-c", word = kAbsentWord, path = file;
  char* argv[] = {grep.data(), f.data(), c.data(), word.data(), path.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, "grep", &actions, nullptr, argv, environ) != 0) {
    std::perror("grep");
    std::exit(1);
  }
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  waitpid(pid, &status, 0);
  // grep -c finds nothing: exit status 1.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 1) {
    std::fprintf(stderr, "grep did not run as expected\n");
    std::exit(1);
  }
}

void ReadInBlocks(const std::string& file) {
  const int fd = ::open(file.c_str(), O_RDONLY);
  std::vector<char> block(1 << 20);
  while (::read(fd, block.data(), block.size()) > 0) {
  }
  ::close(fd);
}

}  // namespace
}  // namespace bukiva

int main(int argc, char** argv) {
  using namespace bukiva;
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  std::string pattern = (std::filesystem::temp_directory_path() / "bukiva-bench-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    std::perror("mkdtemp");
    return 1;
  }
  const std::filesystem::path dir = pattern;
  const std::string catalogue = (dir / "BENCH.BIB").string();
  WriteCatalogue(catalogue);
  std::printf("catalogue: %d cards, %.1f MiB card file; word \"%s\" absent; median of %d runs\n",
              kCards, std::filesystem::file_size(catalogue) / 1048576.0, kAbsentWord, runs);
  static constexpr const char* kKinds[] = {"",        "author", "title+subtitle",
                                           "subject", "ISBN",   "borrower"};
  ReadInBlocks(catalogue);  // warm the page cache for every contender alike
  for (int kind = 1; kind <= 5; ++kind) {
    const double search = Median(runs, [&] { SearchForAbsentWord(catalogue, kind); });
    const double grep = Median(runs, [&] { Grep(catalogue); });
    const double read = Median(runs, [&] { ReadInBlocks(catalogue); });
    std::printf(
        "search %-14s %8.1f ms   grep -F -c %8.1f ms   read 1 MiB blocks %8.1f ms   "
        "ratio search/grep %.2f\n",
        kKinds[kind], search, grep, read, search / grep);
  }
  std::filesystem::remove_all(dir);
  return 0;
}
