#include "tools/mkbase/Tool.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <exception>
#include <string_view>
#include <variant>

#include "questions/QuestionFile.h"
#include "tools/mkbase/SampleSource.h"

namespace mkbase {

namespace {

constexpr std::string_view Usage = "usage: mkbase SOURCE.txt OUT.dat [--tail N]";

struct Arguments {
  std::string source;
  std::string output;
  std::size_t tail = 0;
};

// The arguments, or what is wrong with them.
std::variant<Arguments, std::string> ParseArguments(const std::vector<std::string>& args) {
  Arguments parsed;
  std::vector<std::string> files;
  bool has_tail = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--tail") {
      if (has_tail) {
        return std::string("--tail is given twice");
      }
      if (i + 1 == args.size()) {
        return std::string("--tail needs a number");
      }
      const std::string& number = args[++i];
      const char* end = number.data() + number.size();
      unsigned value = 0;
      const auto [stop, error] = std::from_chars(number.data(), end, value);
      // A tail is a piece of a record: a whole record or more would be one more question.
      if (error != std::errc() || stop != end || value < 1 ||
          value >= questions::QuestionRecordSize) {
        return "--tail takes a number from 1 to " +
               std::to_string(questions::QuestionRecordSize - 1) + ", not \"" + number + "\"";
      }
      parsed.tail = value;
      has_tail = true;
    } else if (arg.size() > 1 && arg.starts_with('-')) {
      return "unknown option " + arg;
    } else {
      files.push_back(arg);
    }
  }
  if (files.size() != 2) {
    return std::string("expected a source file and an output file");
  }
  parsed.source = files[0];
  parsed.output = files[1];
  return parsed;
}

// The bytes of the file at `path`, or the system's error number.
std::variant<std::string, int> ReadWholeFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    return errno;
  }
  std::string bytes;
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got < 0) {
      const int error = errno;
      ::close(fd);
      return error;
    }
    if (got == 0) {
      break;
    }
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return bytes;
}

// Writes `bytes` to a new file beside `path`, then renames it to `path`, so that `path` never holds
// a partial base. Returns 0 or the system's error number; the new file is removed on failure.
int ReplaceFile(const std::string& path, std::string_view bytes) {
  std::string temporary = path + ".XXXXXX";
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) {
    return errno;
  }
  // mkstemp gives the file to its owner alone; a base should get the usual rights of a new file.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  int error = ::fchmod(fd, 0666 & ~mask) == 0 ? 0 : errno;
  std::size_t written = 0;
  while (error == 0 && written < bytes.size()) {
    const ssize_t put = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (put >= 0) {
      written += static_cast<std::size_t>(put);
    } else if (errno != EINTR) {
      error = errno;
    }
  }
  if (::close(fd) != 0 && error == 0) {
    error = errno;
  }
  if (error == 0 && ::rename(temporary.c_str(), path.c_str()) != 0) {
    error = errno;
  }
  if (error != 0) {
    ::unlink(temporary.c_str());
  }
  return error;
}

}  // namespace

int RunTool(const std::vector<std::string>& args, std::ostream& err) {
  auto parsed = ParseArguments(args);
  if (const auto* wrong = std::get_if<std::string>(&parsed)) {
    err << "mkbase: " << *wrong << '\n' << Usage << '\n';
    return 1;
  }
  const Arguments& arguments = std::get<Arguments>(parsed);
  const auto source = ReadWholeFile(arguments.source);
  if (const int* error = std::get_if<int>(&source)) {
    err << "mkbase: " << arguments.source << ": cannot read: " << std::strerror(*error) << '\n';
    return 1;
  }
  try {
    const auto base = BuildBase(std::get<std::string>(source), arguments.tail);
    if (const auto* wrong = std::get_if<SourceError>(&base)) {
      err << "mkbase: " << arguments.source << ':' << wrong->line << ": " << wrong->what << '\n';
      return 1;
    }
    if (const int error = ReplaceFile(arguments.output, std::get<std::string>(base))) {
      err << "mkbase: " << arguments.output << ": cannot write: " << std::strerror(error) << '\n';
      return 1;
    }
  } catch (const std::exception& e) {
    err << "mkbase: " << e.what() << '\n';
    return 1;
  }
  return 0;
}

}  // namespace mkbase
