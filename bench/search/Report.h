#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "bench/search/Measuring.h"
#include "questions/RecordMatcher.h"

namespace bench {

// What one run of the benchmark measures, the same for every base.
struct Plan {
  std::vector<std::size_t> floor_buffer_kib;
  // The kernels measured besides the one the search selects by itself.
  std::vector<questions::MatchKernel> other_kernels;
  std::int64_t byte_per_read_records = 0;
  int repetitions = 0;
};

// The names under which the benchmarks of one base report.
std::string FindNextName(const Base& base);
std::string FindNextKernelName(const Base& base, questions::MatchKernel kernel);
std::string FindPhraseName(const Base& base);
std::string FloorName(const Base& base, std::size_t buffer_kib);
std::string GrepName(const Base& base);
std::string BytePerReadName(const Base& base, std::int64_t records);

// Keeps the median of every benchmark's repetitions, in milliseconds, by benchmark name, and shows
// the aggregates and the failures only. It sees every repetition itself: the library's own
// aggregates-only display would hide a failed repetition behind the median of the others.
class FigureReporter : public benchmark::ConsoleReporter {
 public:
  explicit FigureReporter(OutputOptions options);

  void ReportRuns(const std::vector<Run>& runs) override;

  std::optional<double> MedianMs(const std::string& name) const;
  bool AnyFailed() const { return !failed_.empty(); }

 private:
  std::map<std::string, double> medians_ms_;
  std::set<std::string> failed_;
};

// Prints the figures of every base, then one summary line per base, last, for scripts:
//   records=N findnext_ms=X floor_ms=X grep_ms=X floor_ratio=X grep_ratio=X
void PrintFigures(const std::vector<Base>& bases, const Plan& plan, const FigureReporter& reporter);

}  // namespace bench
