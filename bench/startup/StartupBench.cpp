// Start-up of the program against a bare Qt text window of the same size (one label, one line
// edit): the time from starting the process to its main window being mapped, and the process's
// peak resident size at that moment. The two are run in turn, after one run of each that is not
// counted, and the medians are printed last in one line, for scripts:
//   start_ms=X bare_ms=X start_ratio=X rss_mib=X bare_rss_mib=X
//
// Needs an X session with a window manager, as the test command's:
//   bash scripts/with-x11.sh build/release/bench/startup_bench [--runs N] [--program PATH]
//        [--bare PATH]
// --runs is the number of counted runs of each (20); the two programs are found next to this one
// in the build tree unless given.

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "bench/startup/WindowWatch.h"

extern char** environ;

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::chrono::milliseconds MapTimeout{20'000};
// Exit status for ctest: the benchmark was skipped.
constexpr int Skipped = 77;

struct Options {
  int runs = 20;
  std::string program;
  std::string bare;
};

struct Sample {
  double ms = 0;
  double rss_mib = 0;
  WindowSize size;
};

Options ParseOptions(int argc, char** argv) {
  Options options;
  const std::filesystem::path here = std::filesystem::read_symlink("/proc/self/exe").parent_path();
  options.program = (here.parent_path() / "app" / "tiveron-viewer").string();
  options.bare = (here / "startup_bare_window").string();
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (i + 1 >= argc) {
      throw std::runtime_error("missing value after " + std::string(arg));
    }
    if (arg == "--runs") {
      options.runs = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--program") {
      options.program = argv[++i];
    } else if (arg == "--bare") {
      options.bare = argv[++i];
    } else {
      throw std::runtime_error("unknown option " + std::string(arg));
    }
  }
  return options;
}

// The peak resident size of the running process `pid` so far, in MiB.
double PeakRssMib(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) {
      return std::atof(line.c_str() + 6) / 1024.0;
    }
  }
  throw std::runtime_error("no VmHWM for process " + std::to_string(pid));
}

// Ends the process `pid` and waits for it; kills it when it does not end within five seconds.
void Stop(pid_t pid) {
  ::kill(pid, SIGTERM);
  const Clock::time_point deadline = Clock::now() + std::chrono::seconds(5);
  int status = 0;
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    if (Clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

// Starts `args` and measures it until its window is mapped.
Sample Measure(WindowWatch& watch, std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& arg : args) {
    argv.push_back(arg.data());
  }
  argv.push_back(nullptr);
  pid_t pid = 0;
  const Clock::time_point start = Clock::now();
  const int error = ::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
  if (error != 0) {
    throw std::system_error(error, std::generic_category(), "cannot start " + args[0]);
  }
  const std::optional<WindowSize> size = watch.WaitForMappedWindow(pid, MapTimeout);
  const Clock::time_point mapped = Clock::now();
  Sample sample;
  if (size) {
    sample.ms = std::chrono::duration<double, std::milli>(mapped - start).count();
    sample.rss_mib = PeakRssMib(pid);
    sample.size = *size;
  }
  Stop(pid);
  if (!size) {
    throw std::runtime_error("no window of " + args[0] + " was mapped within " +
                             std::to_string(MapTimeout.count()) + " ms");
  }
  return sample;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

int Run(int argc, char** argv) {
  const Options options = ParseOptions(argc, argv);
  if (std::getenv("DISPLAY") == nullptr) {
    std::printf(
        "startup_bench: skipped, it needs an X session with a window manager: "
        "bash scripts/with-x11.sh %s\n",
        argv[0]);
    return Skipped;
  }
  WindowWatch watch;
  // The first run of each puts its files into the page cache and tells the program's size.
  const WindowSize size = Measure(watch, {options.program}).size;
  const std::vector<std::string> bare = {options.bare, std::to_string(size.width),
                                         std::to_string(size.height)};
  const WindowSize bare_size = Measure(watch, bare).size;
  if (bare_size.width != size.width || bare_size.height != size.height) {
    throw std::runtime_error("the bare window is " + std::to_string(bare_size.width) + "x" +
                             std::to_string(bare_size.height) + ", the program's " +
                             std::to_string(size.width) + "x" + std::to_string(size.height));
  }
  std::printf("window %dx%d, %d runs of each, in turn\n", size.width, size.height, options.runs);
  std::printf("%4s %10s %10s %10s %10s\n", "run", "start_ms", "bare_ms", "rss_mib", "bare_mib");
  std::vector<double> start_ms, bare_ms, rss_mib, bare_rss_mib;
  for (int run = 1; run <= options.runs; ++run) {
    const Sample program = Measure(watch, {options.program});
    const Sample yardstick = Measure(watch, bare);
    std::printf("%4d %10.1f %10.1f %10.1f %10.1f\n", run, program.ms, yardstick.ms, program.rss_mib,
                yardstick.rss_mib);
    start_ms.push_back(program.ms);
    bare_ms.push_back(yardstick.ms);
    rss_mib.push_back(program.rss_mib);
    bare_rss_mib.push_back(yardstick.rss_mib);
  }
  const double start = Median(start_ms);
  const double base = Median(bare_ms);
  const double rss = Median(rss_mib);
  const double bare_rss = Median(bare_rss_mib);
  std::printf("targets (start <= 1.2 x bare, rss <= bare + 5 MiB): %s, %s\n",
              start <= 1.2 * base ? "met" : "NOT met", rss <= bare_rss + 5 ? "met" : "NOT met");
  std::printf("start_ms=%.1f bare_ms=%.1f start_ratio=%.2f rss_mib=%.1f bare_rss_mib=%.1f\n", start,
              base, start / base, rss, bare_rss);
  std::fflush(stdout);
  return 0;
}

}  // namespace
}  // namespace bench

int main(int argc, char** argv) {
  try {
    return bench::Run(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "startup_bench: %s\n", e.what());
    return 1;
  }
}
