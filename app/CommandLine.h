#pragma once

#include <string>
#include <string_view>
#include <vector>

// The program's command line, `tiveron-viewer [-h | --help | --version] [--] [FILE]`, read before
// anything needs a display or the application object. Standard C++ alone.
namespace command_line {

// What the command line asks for.
struct Request {
  enum class Action {
    // Start the windows, and open `file` at once unless it is empty.
    Run,
    // Print the usage to standard output and end with 0.
    Help,
    // Print the name and version to standard output and end with 0.
    Version,
    // Print `error` and the usage to standard error and end with 2, starting nothing.
    Refuse,
  };
  Action action = Action::Run;
  // The file's name, its bytes as given.
  std::string file;
  // One line that says what is wrong, without its line end.
  std::string error;
};

// Reads the arguments that follow the program's name. Options stand anywhere before "--", after
// which every argument is a file name, one beginning with "-" too. The first of --help (-h),
// --version, an unknown option and "-" (a base cannot be read from standard input) decides; else
// a second file name and an empty one are refused.
Request Parse(const std::vector<std::string_view>& arguments);

// The usage, lines in Russian that end in a line end each.
std::string Usage();
// The program's name and version, one line with its line end.
std::string Version();

// What the program prints for a request other than Run, and how it ends.
struct Reply {
  std::string out;
  std::string err;
  int status = 0;
  // Where `out` cannot be written (a full disk, a closed pipe): the one line, with its line end,
  // that standard error gets instead, and the status then.
  std::string unwritten;
  int unwritten_status = 1;
};
Reply ReplyTo(const Request& request);

}  // namespace command_line
