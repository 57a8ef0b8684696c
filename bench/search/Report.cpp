/*
 * Names the benchmarks, keeps the medians they report and turns them into printed figures. The
 * names act as keys: benchmarks are registered under them, ReportRuns stores a median by name, and
 * PrintFigures builds the same name again to look it up through MedianMs. PrintFigures therefore
 * has to come after the benchmarks have run. A benchmark that failed or was filtered out yields an
 * empty optional, not a zero, and its figure is left out.
 */
#include "bench/search/Report.h"

#include <algorithm>
#include <cstdio>

namespace bench {

namespace {

// The smallest base for which the targets are set; on smaller ones fixed costs dominate.
constexpr std::int64_t TargetRecords = 100'000;

// Whether a run ended with SkipWithError. Google Benchmark 1.8 replaced the flag error_occurred
// with the field skipped.
template <class Run>
bool Failed(const Run& run) {
  // The condition depends on the template parameter, so the branch naming a field that Run lacks
  // is discarded and not compiled.
  if constexpr (requires { run.skipped; }) {
    return static_cast<int>(run.skipped) != 0;
  } else {
    return run.error_occurred;
  }
}

std::string Label(const Base& base) {
  return "records:" + std::to_string(base.records);
}

}  // namespace

// Gives for example "FindNext/records:100000", which is also the prefix of the kernel and
// common-phrase names.
std::string FindNextName(const Base& base) {
  return "FindNext/" + Label(base);
}
std::string FindNextKernelName(const Base& base, questions::MatchKernel kernel) {
  return FindNextName(base) + "/kernel:" + std::string(questions::MatchKernelName(kernel));
}
std::string FindPhraseName(const Base& base) {
  return FindNextName(base) + "/common_phrase";
}
std::string FloorName(const Base& base, std::size_t buffer_kib) {
  return "ReadFloor/" + Label(base) + "/buffer_kib:" + std::to_string(buffer_kib);
}
std::string GrepName(const Base& base) {
  return "GrepCount/" + Label(base);
}
// `records` is part of the key, so registration and PrintFigures must limit it to the size of the
// base in the same way.
std::string BytePerReadName(const Base& base, std::int64_t records) {
  return "BytePerRead/" + Label(base) + "/first_records:" + std::to_string(records);
}

FigureReporter::FigureReporter(OutputOptions options) : ConsoleReporter(options) {}

void FigureReporter::ReportRuns(const std::vector<Run>& runs) {
  std::vector<Run> shown;
  for (const Run& run : runs) {
    const std::string& name = run.run_name.function_name;
    // A benchmark with one repetition gets no aggregates, so its plain run is shown; otherwise
    // nothing of it would appear.
    if (Failed(run) || run.run_type == Run::RT_Aggregate || run.repetitions <= 1) {
      shown.push_back(run);
    }
    if (Failed(run)) {
      failed_.insert(name);
    } else if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
      // The adjusted time is in the run's own unit. Dividing by that unit's count per second and
      // multiplying by 1000 gives milliseconds: 0.0125 in seconds becomes 0.0125 * 1000 / 1 =
      // 12.5.
      medians_ms_[name] =
          run.GetAdjustedRealTime() * 1e3 / benchmark::GetTimeUnitMultiplier(run.time_unit);
    }
  }
  if (!shown.empty()) {
    ConsoleReporter::ReportRuns(shown);
  }
}

std::optional<double> FigureReporter::MedianMs(const std::string& name) const {
  const auto it = medians_ms_.find(name);
  // One failed repetition voids the figure, even when a median of the other repetitions is stored.
  if (it == medians_ms_.end() || failed_.contains(name)) {
    return std::nullopt;
  }
  return it->second;
}

void PrintFigures(const std::vector<Base>& bases, const Plan& plan,
                  const FigureReporter& reporter) {
  struct Summary {
    std::int64_t records;
    double findnext, floor, grep;
  };
  std::vector<Summary> summaries;
  std::printf("\n");
  for (const Base& base : bases) {
    const std::optional<double> findnext = reporter.MedianMs(FindNextName(base));
    const std::optional<double> grep = reporter.MedianMs(GrepName(base));
    // The same limit as at registration: a plan of 10,000 records on a base of 2,000 looks for the
    // name with 2,000.
    const std::int64_t byte_per_read_records = std::min(plan.byte_per_read_records, base.records);
    const std::optional<double> byte_per_read =
        reporter.MedianMs(BytePerReadName(base, byte_per_read_records));
    std::optional<double> floor;
    std::printf("records=%lld bytes=%lld (medians of %d repetitions)\n",
                static_cast<long long>(base.records), static_cast<long long>(base.bytes),
                plan.repetitions);
    for (std::size_t kib : plan.floor_buffer_kib) {
      if (const std::optional<double> ms = reporter.MedianMs(FloorName(base, kib))) {
        std::printf("  read_ms buffer_kib=%zu: %.2f\n", kib, *ms);
        // The floor is the fastest buffer size: medians of 12, 10 and 11 ms leave 10. It stays
        // empty when no read benchmark has a median.
        floor = floor ? std::min(*floor, *ms) : *ms;
      }
    }
    auto print_search = [&](const char* what, std::optional<double> ms) {
      if (!ms) {
        return;
      }
      std::printf("  %s: %.2f", what, *ms);
      if (floor) {
        std::printf(" (floor_ratio %.2f)", *ms / *floor);
      }
      std::printf("\n");
    };
    // The plain FindNext name carries no kernel. KernelScope restores the selection after each run
    // with another kernel, so the one selected now is the one the plain benchmark used.
    const std::string selected =
        "findnext_ms kernel=" +
        std::string(questions::MatchKernelName(questions::SelectedMatchKernel()));
    print_search(selected.c_str(), findnext);
    for (questions::MatchKernel kernel : plan.other_kernels) {
      const std::string what =
          "findnext_ms kernel=" + std::string(questions::MatchKernelName(kernel));
      print_search(what.c_str(), reporter.MedianMs(FindNextKernelName(base, kernel)));
    }
    print_search("findnext_common_phrase_ms", reporter.MedianMs(FindPhraseName(base)));
    if (floor) {
      std::printf("  floor_ms (fastest read): %.2f\n", *floor);
    }
    if (grep) {
      std::printf("  grep_ms: %.2f\n", *grep);
    }
    std::printf("  findnext_peak_rss_growth_kib: %ld (peak before %ld KiB, after %ld KiB%s)\n",
                base.memory.after_kib - base.memory.before_kib, base.memory.before_kib,
                base.memory.after_kib,
                base.memory.peak_reset ? ", peak reset before the search" : "");
    if (byte_per_read) {
      std::printf("  byte_per_read_ms per %lld records: %.2f\n",
                  static_cast<long long>(byte_per_read_records), *byte_per_read);
      if (findnext) {
        // The two benchmarks cover different numbers of records, so they are compared per record:
        // 50 ms over 10,000 is 0.005 ms, 20 ms over 100,000 is 0.0002 ms, and the ratio is 25.
        const double per_record = *byte_per_read / static_cast<double>(byte_per_read_records);
        const double findnext_per_record = *findnext / static_cast<double>(base.records);
        std::printf("  byte_per_read_vs_findnext_per_record: %.2f\n",
                    per_record / findnext_per_record);
      }
    }
    // The summary line needs these three figures; a missing kernel, phrase or byte-per-read figure
    // does not suppress it.
    if (findnext && floor && grep) {
      summaries.push_back({base.records, *findnext, *floor, *grep});
    } else {
      std::printf("  figures missing (failed or filtered out): no summary line for this base\n");
    }
  }
  // Summaries were collected above so that their lines follow the details of all bases, where
  // scripts expect them.
  for (const Summary& s : summaries) {
    if (s.records < TargetRecords) {
      continue;
    }
    // With a floor of 10 ms and grep at 20 ms, a search of 14 ms meets the target and one of 16 ms
    // does not, the limit being 15.
    const bool met = s.findnext <= 1.5 * s.floor && s.findnext < s.grep;
    std::printf("target on %lld records (findnext <= 1.5 x floor, findnext < grep): %s\n",
                static_cast<long long>(s.records), met ? "met" : "NOT met");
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

}  // namespace bench
