#include <string>
#include <string_view>
#include <vector>

#include "app/CommandLine.h"
#include "app/Console.h"
#include "app/QtPlatform.h"
#include "ui/Program.h"
#include "ui/TApplication.h"

int main(int argc, char** argv) {
  // Before anything else, so that --help and a wrong command line need no display.
  const std::vector<std::string> arguments = console::Arguments(argc, argv);
  const command_line::Request request =
      command_line::Parse(std::vector<std::string_view>(arguments.begin(), arguments.end()));
  if (request.action != command_line::Request::Action::Run) {
    return console::Show(command_line::ReplyTo(request));
  }
  // Qt ends the program with an abort when it cannot reach the display: the displays are tried
  // first.
  if (!platform::UseReachablePlatform()) {
    return 1;
  }
  // Qt takes its own options (-platform, -style, ...) from the arguments it is given: the
  // program's name alone, so that no file name is read as one of them.
  int qt_argc = 1;
  char* qt_argv[] = {argv[0], nullptr};
  TApplication application(qt_argc, qt_argv);
  TWindows windows;
  windows.Start(request.file);
  return application.exec();
}
