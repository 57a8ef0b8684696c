// How Linux runs the program for ConsoleTest: posix_spawn, with its standard output and error
// opened or closed in the child.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "app/tests/ConsoleRun.h"

namespace console_test {

// `err` is ignored: standard error goes to a file here in every case. When the program cannot be
// started, the status stays -1, which matches no expected one.
Outcome RunProgram(const std::vector<std::string>& arguments, Out out, Err /*err*/,
                   const questions::testkit::TempDir& dir) {
  const std::string out_path = (dir / "out.txt").string();
  const std::string err_path = (dir / "err.txt").string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // With Closed or FullDisk nothing creates out.txt, so Contents gives an empty text for it, as
  // SystemCases expects.
  if (out == Out::Closed) {
    posix_spawn_file_actions_addclose(&actions, STDOUT_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO,
                                     out == Out::FullDisk ? "/dev/full" : out_path.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
  }
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err_path.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // argv needs writable, null-terminated strings, so the arguments are copied. `words` must not
  // grow once the pointers below are taken, since a reallocation would leave them dangling.
  std::vector<std::string> words{VIEWER_PROGRAM};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) {
    argv.push_back(word.data());
  }
  // The null pointer marks the end of the arguments for the new process.
  argv.push_back(nullptr);
  Outcome run;
  pid_t pid = 0;
  if (posix_spawn(&pid, VIEWER_PROGRAM, &actions, nullptr, argv.data(), environ) != 0) {
    ADD_FAILURE() << "cannot start " << VIEWER_PROGRAM;
  } else {
    int status = 0;
    waitpid(pid, &status, 0);
    // An end by a signal is reported as a shell does it: SIGABRT (6) gives 134, which cannot be
    // mistaken for the program's own 0, 1 or 2.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  // Read only after waitpid, when the program has written all it is going to write.
  run.out = Contents(out_path);
  run.err = Contents(err_path);
  return run;
}

std::vector<Case> SystemCases() {
  return {
      Case{"HelpToAFullDisk", {"--help"}, Out::FullDisk, Err::File, 1, "", HelpUnwritten},
      Case{"VersionToAFullDisk", {"--version"}, Out::FullDisk, Err::File, 1, "", VersionUnwritten},
      Case{"HelpWithoutStandardOutput", {"--help"}, Out::Closed, Err::File, 1, "", HelpUnwritten},
      Case{"VersionWithoutStandardOutput",
           {"--version"},
           Out::Closed,
           Err::File,
           1,
           "",
           VersionUnwritten}};
}

}  // namespace console_test
