// FindNext over generated bases of 100,000 and 1,000,000 records with no match, with the kernel it
// selects and with each other one this processor runs, against the floor (reading the same file
// with plain read calls), against grep -c -F, and against reading records one byte per read call.
// Ends with one summary line per base, for scripts:
//   records=N findnext_ms=X floor_ms=X grep_ms=X floor_ratio=X grep_ratio=X
//
// With --quick it runs every benchmark and every check once on small bases, as a test; its figures
// then mean nothing.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "bench/search/Corpus.h"
#include "bench/search/Measuring.h"
#include "bench/search/Report.h"
#include "questions/QuestionFile.h"
#include "questions/RecordMatcher.h"
#include "testing/Bases.h"

namespace bench {
namespace {

using questions::MatchKernel;
using questions::QuestionRecordSize;
using questions::RecordReadSize;

// How one run goes: the full one, or the quick one of the test command.
struct Settings {
  std::vector<std::int64_t> base_sizes;
  Plan plan;
  // Iterations per repetition, for bases of fewer than a million records and for the others.
  benchmark::IterationCount iterations_small = 0;
  benchmark::IterationCount iterations_large = 0;
};

Settings FullRun() {
  return {{100'000, 1'000'000}, {{16, 64, 256, 1024}, {}, 10'000, 9}, 20, 4};
}

Settings QuickRun() {
  return {{2'000}, {{16, 256}, {}, 100, 2}, 1, 1};
}

// Proves that the figures come from searches that work: a planted text in the last record is found
// by FindNext and by grep, so a fast no-match run cannot be a search that skipped the file.
void CheckSearchFindsPlantedText(const questions::testkit::TempDir& dir) {
  constexpr int Records = 1000;
  const std::string path = (dir / "planted.db").string();
  questions::testkit::WriteFile(path, BaseWithPlantedText(Records));
  OpenViewer open(path);
  open.Find(SearchText);
  if (!open.SearchFound(Records * QuestionRecordSize)) {
    throw std::runtime_error("FindNext did not find the planted text");
  }
  if (RunGrep(path, SearchText) != 0) {
    throw std::runtime_error("grep did not find the planted text");
  }
}

void BenchFindNext(benchmark::State& state, const Base& base, std::string_view text) {
  OpenViewer open(base.path);
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    open.Find(text);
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
    const int status = RunGrep(base.path, SearchText);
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

void BenchBytePerRead(benchmark::State& state, const Base& base, std::int64_t records) {
  FileDescriptor fd(base.path);
  std::array<char, RecordReadSize> record{};
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    bool ok = true;
    for (std::int64_t k = 0; k < records && ok; ++k) {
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

void Register(const std::vector<Base>& bases, const Settings& settings) {
  const Plan& plan = settings.plan;
  for (const Base& base : bases) {
    const benchmark::IterationCount iterations =
        base.records >= 1'000'000 ? settings.iterations_large : settings.iterations_small;
    auto add = [&](const std::string& name, auto&& function, benchmark::IterationCount n,
                   int repetitions) {
      benchmark::RegisterBenchmark(name.c_str(), function)
          ->UseManualTime()
          ->Unit(benchmark::kMillisecond)
          ->Iterations(n)
          ->Repetitions(repetitions);
    };
    add(
        FindNextName(base), [&base](benchmark::State& s) { BenchFindNext(s, base, SearchText); },
        iterations, plan.repetitions);
    for (MatchKernel kernel : plan.other_kernels) {
      add(
          FindNextKernelName(base, kernel),
          [&base, kernel](benchmark::State& s) {
            const KernelScope scope(kernel);
            BenchFindNext(s, base, SearchText);
          },
          iterations, plan.repetitions);
    }
    add(
        FindPhraseName(base),
        [&base](benchmark::State& s) { BenchFindNext(s, base, CommonPhraseText); }, iterations,
        plan.repetitions);
    for (std::size_t kib : plan.floor_buffer_kib) {
      add(
          FloorName(base, kib), [&base, kib](benchmark::State& s) { BenchReadFloor(s, base, kib); },
          iterations, plan.repetitions);
    }
    add(
        GrepName(base), [&base](benchmark::State& s) { BenchGrep(s, base); }, iterations,
        plan.repetitions);
    const std::int64_t records = std::min(plan.byte_per_read_records, base.records);
    add(
        BytePerReadName(base, records),
        [&base, records](benchmark::State& s) { BenchBytePerRead(s, base, records); }, 1,
        std::min(plan.repetitions, 3));
  }
}

// Whether `flag` is one of the arguments, with or without a value.
bool HasFlag(int argc, char** argv, std::string_view flag) {
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]).substr(0, flag.size()) == flag) {
      return true;
    }
  }
  return false;
}

// Removes --quick from the arguments and says whether it was there.
bool TakeQuickFlag(int& argc, char** argv) {
  bool quick = false;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--quick") {
      quick = true;
    } else {
      argv[kept++] = argv[i];
    }
  }
  argc = kept;
  return quick;
}

int Run(int argc, char** argv) {
  Settings settings = TakeQuickFlag(argc, argv) ? QuickRun() : FullRun();
  // The repetitions of all benchmarks in random order, so that a busy moment of the machine
  // slows the search and the floor alike instead of one of them.
  std::string interleave = "--benchmark_enable_random_interleaving=true";
  std::vector<char*> args(argv, argv + argc);
  if (!HasFlag(argc, argv, "--benchmark_enable_random_interleaving")) {
    args.insert(args.begin() + 1, interleave.data());
  }
  args.push_back(nullptr);
  argc = static_cast<int>(args.size()) - 1;
  argv = args.data();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    return 1;
  }
  for (MatchKernel kernel : {MatchKernel::Avx2, MatchKernel::Sse2, MatchKernel::Scalar}) {
    if (kernel != questions::SelectedMatchKernel() && questions::MatchKernelSupported(kernel)) {
      settings.plan.other_kernels.push_back(kernel);
    }
  }
  // Every base lives in this folder, which goes with everything in it when the run ends.
  questions::testkit::TempDir dir;
  CheckSearchFindsPlantedText(dir);

  std::vector<Base> bases;
  for (std::int64_t records : settings.base_sizes) {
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
    base.memory = MeasureSearchMemory(base.path, SearchText);
  }
  std::fflush(stdout);

  Register(bases, settings);
  // Colour only on a terminal, as the default reporter would do; a file or pipe gets plain text.
  FigureReporter reporter(::isatty(STDOUT_FILENO) != 0 ? benchmark::ConsoleReporter::OO_ColorTabular
                                                       : benchmark::ConsoleReporter::OO_Tabular);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  PrintFigures(bases, settings.plan, reporter);
  return reporter.AnyFailed() ? 1 : 0;
}

}  // namespace
}  // namespace bench

int main(int argc, char** argv) {
  try {
    return bench::Run(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "search_bench: %s\n", e.what());
    return 1;
  }
}
