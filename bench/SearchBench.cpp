// FindNext over generated bases of 100,000 and 1,000,000 records with no match, against the floor
// (reading the same file with plain read calls), against grep -c -F, and against reading records
// one byte per read call. Ends with one summary line per base, for scripts:
//   records=N findnext_ms=X floor_ms=X grep_ms=X floor_ratio=X grep_ratio=X

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "questions/QuestionFile.h"
#include "questions/Search.h"
#include "questions/Viewer.h"
#include "testing/Bases.h"
#include "testing/RecordingWindow.h"

#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using questions::QuestionRecordSize;
using questions::RecordReadSize;
using questions::testkit::RecordingWindow;

// "ещё раньше" in Windows-1251. Its 'ё' (0xB8) is outside the generator's alphabet (0xE0..0xFF,
// space, answer bytes 1..4, zero), so no generated record can hold it.
constexpr std::string_view SearchText = "\xE5\xF9\xB8 \xF0\xE0\xED\xFC\xF8\xE5";
// "она на том": short words of frequent letters, whose letter pairs are everywhere in the base, the
// hard case for a skipping search. Its absence is not provable but checked by every run's outcome,
// and the base is the same on every run.
constexpr std::string_view CommonPhraseText = "\xEE\xED\xE0 \xED\xE0 \xF2\xEE\xEC";

constexpr std::array<std::int64_t, 2> BaseSizes = {100'000, 1'000'000};
constexpr std::array<std::size_t, 4> FloorBufferKib = {16, 64, 256, 1024};
constexpr std::int64_t BytePerReadRecords = 10'000;
constexpr int Repetitions = 5;

// Counts of Russian letters per 10,000, а..я without ё, so that the text has the pairs and repeats
// of real text, which is what a substring search is sensitive to.
constexpr std::array<int, 32> LetterWeights = {
    801, 159, 454, 170, 298, 845, 94, 165, 735, 121, 349, 440, 321, 670, 1097, 281,
    473, 547, 626, 262, 26,  97,  48, 144, 73,  36,  4,   190, 174, 32,  64,   201};

// A fixed-seed generator of Cyrillic words, the same on every platform so that every run scans the
// same bytes.
class TextGenerator {
 public:
  explicit TextGenerator(std::uint64_t seed) : state_(seed) {
    for (std::size_t i = 0; i < LetterWeights.size(); ++i) {
      letters_.insert(letters_.end(), static_cast<std::size_t>(LetterWeights[i]),
                      static_cast<char>(0xE0 + i));
    }
  }

  // Inclusive of both ends.
  int Uniform(int low, int high) {
    return low + static_cast<int>(Next() % static_cast<std::uint64_t>(high - low + 1));
  }

  // Words separated by single spaces, exactly `length` bytes, not ending with a space.
  std::string Words(int length) {
    const auto size = static_cast<std::size_t>(length);
    std::string text;
    text.reserve(size + 12);
    while (text.size() < size) {
      if (!text.empty()) {
        text += ' ';
      }
      for (int n = 1 + Uniform(0, 4) + Uniform(0, 5); n > 0; --n) {
        text += Letter();
      }
    }
    text.resize(size);
    if (text.back() == ' ') {
      text.back() = Letter();
    }
    return text;
  }

  std::string Record() {
    questions::RecordSpec record;
    record.question = Words(Uniform(40, 100));
    for (std::string& variant : record.variants) {
      variant = Words(Uniform(5, 20));
    }
    record.answer = static_cast<unsigned char>(Uniform(1, 4));
    return questions::EncodeRecord(record);
  }

 private:
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }

  char Letter() { return letters_[Next() % letters_.size()]; }

  std::uint64_t state_;
  std::vector<char> letters_;
};

// Written in small chunks: a base held whole in memory would raise the peak resident size above
// anything the search could add, and hide its growth.
void WriteBase(const std::string& path, std::int64_t records, std::uint64_t seed) {
  TextGenerator generator(seed);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  std::string chunk;
  for (std::int64_t k = 0; k < records && out; ++k) {
    chunk += generator.Record();
    if (chunk.size() >= 256 * 1024 || k + 1 == records) {
      out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
      chunk.clear();
    }
  }
  if (!out.flush()) {
    throw std::runtime_error("cannot write " + path);
  }
}

class FileDescriptor {
 public:
  explicit FileDescriptor(const std::string& path)
      : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
    if (fd_ < 0) {
      throw std::system_error(errno, std::generic_category(), "open " + path);
    }
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() { ::close(fd_); }

  int get() const { return fd_; }

 private:
  int fd_;
};

// Bytes read from the file's current position to its end, or -1 on failure.
std::int64_t ReadToEnd(int fd, std::vector<char>& buffer) {
  std::int64_t total = 0;
  while (true) {
    const ssize_t got = ::read(fd, buffer.data(), buffer.size());
    if (got < 0) {
      if (errno == EINTR) {
        continue;
      }
      return -1;
    }
    if (got == 0) {
      return total;
    }
    total += got;
  }
}

double Seconds(Clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

// A viewer with `path` open, as the window would leave it after F2: CurrentPos 0, no message.
struct OpenViewer {
  explicit OpenViewer(const std::string& path) : viewer(window) {
    window.chooser_answers.emplace_back(path);
    viewer.FormCreate();
    viewer.FileOpen();
    if (viewer.NoFileOpen() || viewer.CurrentPos() != 0) {
      throw std::runtime_error("the viewer did not open " + path);
    }
    window.TakeMessages();
  }

  // Whether the last search ran to the end of the file without finding anything.
  bool SearchReachedEnd() {
    const std::vector<std::string> messages = window.TakeMessages();
    return messages.size() == 1 && messages[0] == questions::MsgEndOfFile &&
           viewer.CurrentPos() == 0;
  }

  RecordingWindow window;
  questions::ViewerState viewer;
};

// The exit status of `grep -c -F -e SearchText path` in the C locale, or -1 when it did not exit.
int RunGrep(const std::string& path) {
  std::vector<std::string> args = {"grep", "-c", "-F", "-e", std::string(SearchText), path};
  std::vector<char*> argv;
  for (std::string& arg : args) {
    argv.push_back(arg.data());
  }
  argv.push_back(nullptr);
  std::string locale = "LC_ALL=C";
  std::vector<char*> envp;
  for (char** e = environ; *e != nullptr; ++e) {
    if (std::string_view(*e).substr(0, 7) != "LC_ALL=") {
      envp.push_back(*e);
    }
  }
  envp.push_back(locale.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int error = posix_spawnp(&pid, "grep", &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) {
    throw std::system_error(error, std::generic_category(), "posix_spawnp grep");
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) {
      throw std::system_error(errno, std::generic_category(), "waitpid");
    }
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

long PeakRssKib() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
#if defined(__APPLE__)
  return usage.ru_maxrss / 1024;
#else
  return usage.ru_maxrss;
#endif
}

// Lowers the peak resident size to the current one where Linux allows it, so that the growth seen
// afterwards is the search's own and not hidden under an earlier, higher peak. Free heap memory is
// given back first, or the search could reuse pages that are already counted.
bool ResetPeakRss() {
#if defined(__GLIBC__)
  ::malloc_trim(0);
#endif
  std::ofstream clear_refs("/proc/self/clear_refs");
  clear_refs << "5";
  return static_cast<bool>(clear_refs.flush());
}

struct MemoryFigure {
  long before_kib = 0;
  long after_kib = 0;
  bool peak_reset = false;
};

MemoryFigure MeasureFindNextMemory(const std::string& path) {
  OpenViewer open(path);
  MemoryFigure figure;
  figure.peak_reset = ResetPeakRss();
  figure.before_kib = PeakRssKib();
  open.viewer.FindNext(SearchText, true, true);
  figure.after_kib = PeakRssKib();
  if (!open.SearchReachedEnd()) {
    throw std::runtime_error("FindNext did not reach the end of " + path);
  }
  return figure;
}

// Proves that the figures come from searches that work: a planted text in the last record is found
// by FindNext and by grep, so a fast no-match run cannot be a search that skipped the file.
void CheckSearchFindsPlantedText(const questions::testkit::TempDir& dir) {
  constexpr int Records = 1000;
  TextGenerator generator(7);
  std::string bytes;
  for (int k = 0; k < Records; ++k) {
    bytes += generator.Record();
  }
  questions::RecordSpec planted;
  planted.question = generator.Words(60);
  planted.variants = {generator.Words(10), generator.Words(12), generator.Words(8),
                      "\xEE\xE9" + std::string(SearchText)};
  planted.answer = 4;
  bytes += questions::EncodeRecord(planted);
  const std::string path = (dir / "planted.db").string();
  questions::testkit::WriteFile(path, bytes);

  OpenViewer open(path);
  open.viewer.FindNext(SearchText, true, true);
  if (!open.window.TakeMessages().empty() ||
      open.viewer.CurrentPos() != Records * QuestionRecordSize) {
    throw std::runtime_error("FindNext did not find the planted text");
  }
  if (RunGrep(path) != 0) {
    throw std::runtime_error("grep did not find the planted text");
  }
}

struct Base {
  std::int64_t records = 0;
  std::string path;
  std::int64_t bytes = 0;
  MemoryFigure memory;
};

std::string Label(std::int64_t records) {
  return "records:" + std::to_string(records);
}
std::string FindNextName(const Base& b) {
  return "FindNext/" + Label(b.records);
}
std::string FindPhraseName(const Base& b) {
  return "FindNext/" + Label(b.records) + "/common_phrase";
}
std::string FloorName(const Base& b, std::size_t kib) {
  return "ReadFloor/" + Label(b.records) + "/buffer_kib:" + std::to_string(kib);
}
std::string GrepName(const Base& b) {
  return "GrepCount/" + Label(b.records);
}
std::string BytePerReadName(const Base& b) {
  return "BytePerRead/" + Label(b.records) + "/first_records:" + std::to_string(BytePerReadRecords);
}

void BenchFindNext(benchmark::State& state, const Base& base, std::string_view text) {
  OpenViewer open(base.path);
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    open.viewer.FindNext(text, true, true);
    const Clock::duration took = Clock::now() - start;
    if (!open.SearchReachedEnd()) {
      state.SkipWithError("FindNext did not end with the end-of-file message");
      break;
    }
    state.SetIterationTime(Seconds(took));
  }
  state.SetBytesProcessed(state.iterations() * base.bytes);
}

void BenchReadFloor(benchmark::State& state, const Base& base, std::size_t buffer_kib) {
  FileDescriptor fd(base.path);
  std::vector<char> buffer(buffer_kib * 1024);
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    const bool rewound = ::lseek(fd.get(), 0, SEEK_SET) == 0;
    const std::int64_t total = ReadToEnd(fd.get(), buffer);
    const Clock::duration took = Clock::now() - start;
    benchmark::DoNotOptimize(buffer.data());
    if (!rewound || total != base.bytes) {
      state.SkipWithError("reading the file failed or came up short");
      break;
    }
    state.SetIterationTime(Seconds(took));
  }
  state.SetBytesProcessed(state.iterations() * base.bytes);
}

void BenchGrep(benchmark::State& state, const Base& base) {
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    const int status = RunGrep(base.path);
    const Clock::duration took = Clock::now() - start;
    // grep exits with 1 when it counted no line, the expected outcome.
    if (status != 1) {
      state.SkipWithError(status == 0 ? "grep found the text" : "grep failed");
      break;
    }
    state.SetIterationTime(Seconds(took));
  }
  state.SetBytesProcessed(state.iterations() * base.bytes);
}

void BenchBytePerRead(benchmark::State& state, const Base& base) {
  FileDescriptor fd(base.path);
  std::array<char, RecordReadSize> record{};
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    bool ok = true;
    for (std::int64_t k = 0; k < BytePerReadRecords && ok; ++k) {
      ok = ::lseek(fd.get(), static_cast<off_t>(k * QuestionRecordSize), SEEK_SET) >= 0;
      for (std::size_t i = 0; i < record.size() && ok; ++i) {
        ok = ::read(fd.get(), &record[i], 1) == 1;
      }
      const auto answer = static_cast<unsigned char>(record[questions::AnswerByteOffset]);
      ok = ok && answer >= 1 && answer <= 4;
    }
    const Clock::duration took = Clock::now() - start;
    if (!ok) {
      state.SkipWithError("a record read one byte at a time came out wrong");
      break;
    }
    state.SetIterationTime(Seconds(took));
  }
}

// Keeps the median of every benchmark's repetitions, in milliseconds, by benchmark name, and shows
// the aggregates and the failures only. It sees every repetition itself: the library's own
// aggregates-only display would hide a failed repetition behind the median of the others.
class FigureReporter : public benchmark::ConsoleReporter {
 public:
  explicit FigureReporter(OutputOptions options) : ConsoleReporter(options) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    std::vector<Run> shown;
    for (const Run& run : runs) {
      const std::string& name = run.run_name.function_name;
      if (run.error_occurred || run.run_type == Run::RT_Aggregate || run.repetitions <= 1) {
        shown.push_back(run);
      }
      if (run.error_occurred) {
        failed_.insert(name);
      } else if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
        medians_ms_[name] =
            run.GetAdjustedRealTime() * 1e3 / benchmark::GetTimeUnitMultiplier(run.time_unit);
      }
    }
    if (!shown.empty()) {
      ConsoleReporter::ReportRuns(shown);
    }
  }

  std::optional<double> MedianMs(const std::string& name) const {
    const auto it = medians_ms_.find(name);
    if (it == medians_ms_.end() || failed_.contains(name)) {
      return std::nullopt;
    }
    return it->second;
  }

  bool AnyFailed() const { return !failed_.empty(); }

 private:
  std::map<std::string, double> medians_ms_;
  std::set<std::string> failed_;
};

void Register(const std::vector<Base>& bases) {
  for (const Base& base : bases) {
    const benchmark::IterationCount iterations = base.records >= 1'000'000 ? 4 : 20;
    auto setup = [](benchmark::internal::Benchmark* b, benchmark::IterationCount n) {
      b->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(n)->Repetitions(Repetitions);
    };
    setup(benchmark::RegisterBenchmark(
              FindNextName(base).c_str(),
              [&base](benchmark::State& s) { BenchFindNext(s, base, SearchText); }),
          iterations);
    setup(benchmark::RegisterBenchmark(
              FindPhraseName(base).c_str(),
              [&base](benchmark::State& s) { BenchFindNext(s, base, CommonPhraseText); }),
          iterations);
    for (std::size_t kib : FloorBufferKib) {
      setup(benchmark::RegisterBenchmark(
                FloorName(base, kib).c_str(),
                [&base, kib](benchmark::State& s) { BenchReadFloor(s, base, kib); }),
            iterations);
    }
    setup(benchmark::RegisterBenchmark(GrepName(base).c_str(),
                                       [&base](benchmark::State& s) { BenchGrep(s, base); }),
          iterations);
    setup(benchmark::RegisterBenchmark(BytePerReadName(base).c_str(),
                                       [&base](benchmark::State& s) { BenchBytePerRead(s, base); }),
          1);
  }
}

// Prints the figures of every base, then the summary lines last.
void PrintFigures(const std::vector<Base>& bases, const FigureReporter& reporter) {
  struct Summary {
    std::int64_t records;
    double findnext, floor, grep;
  };
  std::vector<Summary> summaries;
  std::printf("\n");
  for (const Base& base : bases) {
    const std::optional<double> findnext = reporter.MedianMs(FindNextName(base));
    const std::optional<double> grep = reporter.MedianMs(GrepName(base));
    const std::optional<double> byte_per_read = reporter.MedianMs(BytePerReadName(base));
    std::optional<double> floor;
    std::printf("records=%lld bytes=%lld (medians of %d repetitions)\n",
                static_cast<long long>(base.records), static_cast<long long>(base.bytes),
                Repetitions);
    for (std::size_t kib : FloorBufferKib) {
      if (const std::optional<double> ms = reporter.MedianMs(FloorName(base, kib))) {
        std::printf("  read_ms buffer_kib=%zu: %.2f\n", kib, *ms);
        floor = floor ? std::min(*floor, *ms) : *ms;
      }
    }
    if (findnext) {
      std::printf("  findnext_ms: %.2f\n", *findnext);
    }
    if (floor) {
      std::printf("  floor_ms (fastest read): %.2f\n", *floor);
    }
    if (grep) {
      std::printf("  grep_ms: %.2f\n", *grep);
    }
    if (const std::optional<double> common = reporter.MedianMs(FindPhraseName(base))) {
      std::printf("  findnext_common_phrase_ms: %.2f", *common);
      if (floor) {
        std::printf(" (floor_ratio %.2f)", *common / *floor);
      }
      std::printf("\n");
    }
    std::printf("  findnext_peak_rss_growth_kib: %ld (peak before %ld KiB, after %ld KiB%s)\n",
                base.memory.after_kib - base.memory.before_kib, base.memory.before_kib,
                base.memory.after_kib,
                base.memory.peak_reset ? ", peak reset before the search" : "");
    if (byte_per_read) {
      std::printf("  byte_per_read_ms per %lld records: %.2f\n",
                  static_cast<long long>(BytePerReadRecords), *byte_per_read);
      if (findnext) {
        const double per_record = *byte_per_read / static_cast<double>(BytePerReadRecords);
        const double findnext_per_record = *findnext / static_cast<double>(base.records);
        std::printf("  byte_per_read_vs_findnext_per_record: %.2f\n",
                    per_record / findnext_per_record);
      }
    }
    if (findnext && floor && grep) {
      summaries.push_back({base.records, *findnext, *floor, *grep});
    } else {
      std::printf("  figures missing (failed or filtered out): no summary line for this base\n");
    }
  }
  for (const Summary& s : summaries) {
    if (s.records == 1'000'000) {
      const bool met = s.findnext <= 2 * s.floor && s.findnext < s.grep;
      std::printf("target on 1000000 records (findnext <= 2 x floor, findnext < grep): %s\n",
                  met ? "met" : "NOT met");
    }
  }
  for (const Summary& s : summaries) {
    std::printf(
        "records=%lld findnext_ms=%.2f floor_ms=%.2f grep_ms=%.2f floor_ratio=%.2f "
        "grep_ratio=%.2f\n",
        static_cast<long long>(s.records), s.findnext, s.floor, s.grep, s.findnext / s.floor,
        s.findnext / s.grep);
  }
  std::fflush(stdout);
}

int Run(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    return 1;
  }
  questions::testkit::TempDir dir;
  CheckSearchFindsPlantedText(dir);

  std::vector<Base> bases;
  for (std::int64_t records : BaseSizes) {
    Base base;
    base.records = records;
    base.path = (dir / ("base-" + std::to_string(records) + ".db")).string();
    base.bytes = records * QuestionRecordSize;
    const Clock::time_point start = Clock::now();
    WriteBase(base.path, records, static_cast<std::uint64_t>(records));
    std::printf("generated %lld records in %.1f s\n", static_cast<long long>(records),
                Seconds(Clock::now() - start));
    bases.push_back(std::move(base));
  }
  for (Base& base : bases) {
    // Reading the file once puts it in the page cache, so no figure includes the disk.
    FileDescriptor fd(base.path);
    std::vector<char> buffer(1024 * 1024);
    if (ReadToEnd(fd.get(), buffer) != base.bytes) {
      throw std::runtime_error("cannot read back " + base.path);
    }
    base.memory = MeasureFindNextMemory(base.path);
  }
  std::fflush(stdout);

  Register(bases);
  // Colour only on a terminal, as the default reporter would do; a file or pipe gets plain text.
  FigureReporter reporter(::isatty(STDOUT_FILENO) != 0 ? benchmark::ConsoleReporter::OO_ColorTabular
                                                       : benchmark::ConsoleReporter::OO_Tabular);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  PrintFigures(bases, reporter);
  return reporter.AnyFailed() ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "search_bench: %s\n", e.what());
    return 1;
  }
}
