#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "questions/RecordMatcher.h"
#include "questions/Viewer.h"
#include "testing/RecordingWindow.h"

namespace bench {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d);

// A file opened for reading; closed on destruction.
class FileDescriptor {
 public:
  explicit FileDescriptor(const std::string& path);
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor();

  int get() const { return fd_; }

 private:
  int fd_;
};

// Bytes read with plain read calls into `buffer` from the file's current position to its end, or
// -1 on failure.
std::int64_t ReadToEnd(int fd, std::vector<char>& buffer);

// A viewer with `path` open, as the window would leave it after F2: CurrentPos 0, no message.
class OpenViewer {
 public:
  explicit OpenViewer(const std::string& path);

  // The search of the search window with both options on, from CurrentPos.
  void Find(std::string_view text);
  // Whether the last search ran to the end of the file without finding anything.
  bool SearchReachedEnd();
  // Whether the last search showed the record at `offset` and said nothing.
  bool SearchFound(std::int64_t offset);

 private:
  questions::testkit::RecordingWindow window_;
  questions::ViewerState viewer_;
};

// Runs a test with `kernel` selected and selects the one of before afterwards.
class KernelScope {
 public:
  explicit KernelScope(questions::MatchKernel kernel);
  KernelScope(const KernelScope&) = delete;
  KernelScope& operator=(const KernelScope&) = delete;
  ~KernelScope();

 private:
  questions::MatchKernel previous_;
};

// The exit status of `grep -c -F -e text path` in the C locale, or -1 when it did not exit.
int RunGrep(const std::string& path, std::string_view text);

// How far the peak resident size of this process grew during one search.
struct MemoryFigure {
  long before_kib = 0;
  long after_kib = 0;
  bool peak_reset = false;  // whether the peak could be lowered to the current size before it
};

// The peak growth of one search for `text` that must find nothing in the base at `path`.
MemoryFigure MeasureSearchMemory(const std::string& path, std::string_view text);

// A generated base on disk.
struct Base {
  std::int64_t records = 0;
  std::string path;
  std::int64_t bytes = 0;
  MemoryFigure memory;
};

}  // namespace bench
