// The program's replies to --help and --version as a process of its own gives them, with its
// standard output and error where a shell or another program puts them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "app/CommandLine.h"
#include "testing/Bases.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

using questions::testkit::TempDir;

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

std::string Contents(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

#ifdef _WIN32

// Closes the first window on show of the process that `search` names, and says so there.
BOOL CALLBACK CloseAWindowOf(HWND window, LPARAM search) {
  auto* process = reinterpret_cast<std::pair<DWORD, bool>*>(search);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner != process->first || !IsWindowVisible(window)) {
    return TRUE;
  }
  process->second = true;
  PostMessageW(window, WM_CLOSE, 0, 0);
  return FALSE;
}

// The program beside this test.
std::wstring Program() {
  std::wstring self(MAX_PATH, L'\0');
  self.resize(GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size())));
  return std::filesystem::path(self).replace_filename(VIEWER_PROGRAM_NAME).wstring();
}

HANDLE Inherited(const std::filesystem::path& path, DWORD access, DWORD creation) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  return CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, creation,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

Outcome RunProgram(const std::vector<std::string>& arguments, Out out, Err err,
                   const TempDir& dir) {
  const std::filesystem::path out_path = dir / "out.txt";
  const std::filesystem::path err_path = dir / "err.txt";
  HANDLE out_handle = out == Out::ReadOnly ? (questions::testkit::WriteFile(out_path, ""),
                                              Inherited(out_path, GENERIC_READ, OPEN_EXISTING))
                                           : Inherited(out_path, GENERIC_WRITE, CREATE_ALWAYS);
  HANDLE err_handle =
      err == Err::File ? Inherited(err_path, GENERIC_WRITE, CREATE_ALWAYS) : nullptr;
  std::wstring command = L"\"" + Program() + L"\"";
  for (const std::string& argument : arguments) {
    command += L" " + std::wstring(argument.begin(), argument.end());
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = out_handle;
  startup.hStdError = err_handle;
  PROCESS_INFORMATION process{};
  Outcome run;
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                      &startup, &process)) {
    ADD_FAILURE() << "cannot start the program: error " << GetLastError();
  } else {
    // A message box would hold the program until it is closed.
    for (int waited = 0; WaitForSingleObject(process.hProcess, 100) == WAIT_TIMEOUT;) {
      std::pair<DWORD, bool> search{process.dwProcessId, false};
      EnumWindows(CloseAWindowOf, reinterpret_cast<LPARAM>(&search));
      run.showed_a_window = run.showed_a_window || search.second;
      if (++waited == 600) {
        ADD_FAILURE() << "the program did not end within a minute";
        TerminateProcess(process.hProcess, 255);
      }
    }
    DWORD status = 0;
    GetExitCodeProcess(process.hProcess, &status);
    run.status = static_cast<int>(status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  CloseHandle(out_handle);
  if (err_handle != nullptr) {
    CloseHandle(err_handle);
  }
  run.out = Contents(out_path);
  run.err = Contents(err_path);
  return run;
}

#else

Outcome RunProgram(const std::vector<std::string>& arguments, Out out, Err /*err*/,
                   const TempDir& dir) {
  const std::string out_path = (dir / "out.txt").string();
  const std::string err_path = (dir / "err.txt").string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (out == Out::Closed) {
    posix_spawn_file_actions_addclose(&actions, STDOUT_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO,
                                     out == Out::FullDisk ? "/dev/full" : out_path.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
  }
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err_path.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<std::string> words{VIEWER_PROGRAM};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) {
    argv.push_back(word.data());
  }
  argv.push_back(nullptr);
  Outcome run;
  pid_t pid = 0;
  if (posix_spawn(&pid, VIEWER_PROGRAM, &actions, nullptr, argv.data(), environ) != 0) {
    ADD_FAILURE() << "cannot start " << VIEWER_PROGRAM;
  } else {
    int status = 0;
    waitpid(pid, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  run.out = Contents(out_path);
  run.err = Contents(err_path);
  return run;
}

#endif

struct Case {
  const char* name;
  std::vector<std::string> arguments;
  Out out;
  Err err;
  int status;
  std::string expected_out;
  std::string expected_err;
};

void PrintTo(const Case& row, std::ostream* out) {
  *out << row.name;
}

const std::string HelpUnwritten =
    "tiveron-viewer: не удалось вывести справку: ошибка записи в стандартный вывод\n";
const std::string VersionUnwritten =
    "tiveron-viewer: не удалось вывести версию: ошибка записи в стандартный вывод\n";

class ConsoleTest : public ::testing::TestWithParam<Case> {};

TEST_P(ConsoleTest, RepliesOrSaysWhyNot) {
  const Case& row = GetParam();
  const TempDir dir;
  const Outcome run = RunProgram(row.arguments, row.out, row.err, dir);
  EXPECT_EQ(run.status, row.status);
  EXPECT_EQ(run.out, row.expected_out);
  EXPECT_EQ(run.err, row.expected_err);
  EXPECT_FALSE(run.showed_a_window);
}

const Case Cases[] = {
#ifdef _WIN32
    Case{"HelpToAFileWithoutStandardError",
         {"--help"},
         Out::File,
         Err::None,
         0,
         command_line::Usage(),
         ""},
    Case{"VersionToAFileWithoutStandardError",
         {"--version"},
         Out::File,
         Err::None,
         0,
         command_line::Version(),
         ""},
    Case{"HelpToAFileThatTakesNoWriting",
         {"--help"},
         Out::ReadOnly,
         Err::File,
         1,
         "",
         HelpUnwritten},
    Case{"VersionToAFileThatTakesNoWriting",
         {"--version"},
         Out::ReadOnly,
         Err::File,
         1,
         "",
         VersionUnwritten}
#else
    Case{"HelpToAFullDisk", {"--help"}, Out::FullDisk, Err::File, 1, "", HelpUnwritten},
    Case{"VersionToAFullDisk", {"--version"}, Out::FullDisk, Err::File, 1, "", VersionUnwritten},
    Case{"HelpWithoutStandardOutput", {"--help"}, Out::Closed, Err::File, 1, "", HelpUnwritten},
    Case{"VersionWithoutStandardOutput",
         {"--version"},
         Out::Closed,
         Err::File,
         1,
         "",
         VersionUnwritten}
#endif
};

INSTANTIATE_TEST_SUITE_P(Replies, ConsoleTest, ::testing::ValuesIn(Cases),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
