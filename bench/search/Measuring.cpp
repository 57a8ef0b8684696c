/*
 * Measures what a search costs in time and memory and compares it with plain reads and with grep.
 * OpenViewer drives a viewer through a scripted window and judges each search by the messages left
 * there and by the final position. FileDescriptor and ReadToEnd give the plain read of the same
 * file, RunGrep the external search, and KernelScope switches the match kernel for the length of a
 * scope. Failures to set up a measurement are thrown, so no figure comes from a run that never
 * started.
 */
#include "bench/search/Measuring.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include "questions/Search.h"

#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

extern char** environ;

namespace bench {

namespace {

long PeakRssKib() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
#if defined(__APPLE__)
  // macOS reports ru_maxrss in bytes, Linux in KiB.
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
  // The flush forces the write out here, so a missing file or a refused write gives false.
  return static_cast<bool>(clear_refs.flush());
}

}  // namespace

double Seconds(Clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

FileDescriptor::FileDescriptor(const std::string& path)
    : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
  // A throwing constructor skips the destructor, so close never sees a negative descriptor.
  if (fd_ < 0) {
    throw std::system_error(errno, std::generic_category(), "open " + path);
  }
}

FileDescriptor::~FileDescriptor() {
  ::close(fd_);
}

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
    // Zero means end of file only while the buffer has room: an empty buffer would end the loop at
    // once with a total of 0.
    if (got == 0) {
      return total;
    }
    total += got;
  }
}

OpenViewer::OpenViewer(const std::string& path) : viewer_(window_) {
  window_.chooser_answers.emplace_back(path);
  viewer_.FormCreate();
  viewer_.FileOpen();
  if (viewer_.NoFileOpen() || viewer_.CurrentPos() != 0) {
    throw std::runtime_error("the viewer did not open " + path);
  }
  // Drops what opening the file reported, so that the checks below see only a search's messages.
  window_.TakeMessages();
}

void OpenViewer::Find(std::string_view text) {
  viewer_.FindNext(text, true, true);
}

// Takes the messages away, so ask once per search: a second call finds none and returns false.
bool OpenViewer::SearchReachedEnd() {
  const std::vector<std::string> messages = window_.TakeMessages();
  return messages.size() == 1 && messages[0] == questions::MsgEndOfFile &&
         viewer_.CurrentPos() == 0;
}

bool OpenViewer::SearchFound(std::int64_t offset) {
  return window_.TakeMessages().empty() && viewer_.CurrentPos() == offset;
}

KernelScope::KernelScope(questions::MatchKernel kernel)
    : previous_(questions::SelectedMatchKernel()) {
  if (!questions::SelectMatchKernel(kernel)) {
    throw std::runtime_error("this processor cannot run the " +
                             std::string(questions::MatchKernelName(kernel)) + " kernel");
  }
}

// Nested scopes must end in reverse order, or an older choice overwrites a newer one.
KernelScope::~KernelScope() {
  questions::SelectMatchKernel(previous_);
}

int RunGrep(const std::string& path, std::string_view text) {
  std::vector<std::string> args = {"grep", "-c", "-F", "-e", std::string(text), path};
  // These pointers lead into the strings of args, which must stay unchanged until the spawn.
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
  // posix_spawnp returns its error code instead of setting errno.
  if (error != 0) {
    throw std::system_error(error, std::generic_category(), "posix_spawnp grep");
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) {
      throw std::system_error(errno, std::generic_category(), "waitpid");
    }
  }
  // grep gives 0 for a match, 1 for none and more for an error; death by a signal becomes -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

MemoryFigure MeasureSearchMemory(const std::string& path, std::string_view text) {
  OpenViewer open(path);
  MemoryFigure figure;
  figure.peak_reset = ResetPeakRss();
  figure.before_kib = PeakRssKib();
  open.Find(text);
  // Read before SearchReachedEnd, whose message list would otherwise count as growth.
  figure.after_kib = PeakRssKib();
  if (!open.SearchReachedEnd()) {
    throw std::runtime_error("the search did not reach the end of " + path);
  }
  return figure;
}

}  // namespace bench
