#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "testing/Bases.h"

// The program run as a process of its own by ConsoleTest, with its standard output and error
// where a shell or another program puts them, as each system has them (ConsoleRunPosix.cpp,
// ConsoleRunWin.cpp).
namespace console_test {

// Where the program's standard output goes.
enum class Out {
  File,
  // Linux: a device that takes no byte (/dev/full).
  FullDisk,
  // Linux: none at all, closed.
  Closed,
  // Windows: a file opened for reading only.
  ReadOnly,
};

// Where its standard error goes.
enum class Err {
  File,
  // Windows: nowhere, as for a program of the Windows subsystem started without it.
  None,
};

struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
  // Windows: the program showed a window (a message box), which was closed.
  bool showed_a_window = false;
};

// Runs the program with `arguments`, its standard output and error in files of `dir` or as `out`
// and `err` say, and waits for its end: what it wrote there and its status.
Outcome RunProgram(const std::vector<std::string>& arguments, Out out, Err err,
                   const questions::testkit::TempDir& dir);

// The bytes of the file at `path`; none where there is no file.
std::string Contents(const std::filesystem::path& path);

// A run of the program and what it must give.
struct Case {
  const char* name;
  std::vector<std::string> arguments;
  Out out;
  Err err;
  int status;
  std::string expected_out;
  std::string expected_err;
};

// What the program says on standard error where its usage or its version could not be written.
extern const std::string HelpUnwritten;
extern const std::string VersionUnwritten;

// The runs where the system can leave the program without a place for its reply, or without
// standard error.
std::vector<Case> SystemCases();

}  // namespace console_test
