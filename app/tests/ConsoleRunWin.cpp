// How Windows runs the program for ConsoleTest: CreateProcessW with inherited handles, and any
// window it shows closed.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/CommandLine.h"
#include "app/tests/ConsoleRun.h"

namespace console_test {

namespace {

// Closes the first window on show of the process that `search` names, and says so there.
BOOL CALLBACK CloseAWindowOf(HWND window, LPARAM search) {
  // `search` points to the process id to look for and a flag that is set when a window of it was
  // found. Returning TRUE lets EnumWindows go on, FALSE ends it.
  auto* process = reinterpret_cast<std::pair<DWORD, bool>*>(search);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner != process->first || !IsWindowVisible(window)) {
    return TRUE;
  }
  process->second = true;
  // Posted rather than sent, so that the test does not wait for the other process to handle the
  // message.
  PostMessageW(window, WM_CLOSE, 0, 0);
  return FALSE;
}

// The program beside this test.
std::wstring Program() {
  std::wstring self(MAX_PATH, L'\0');
  // Cuts the buffer to the length of the path; the zeros left after it would otherwise become part
  // of the name.
  self.resize(GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size())));
  return std::filesystem::path(self).replace_filename(VIEWER_PROGRAM_NAME).wstring();
}

// The security attributes make the handle inheritable. Without that the child could not use it,
// even though CreateProcessW is told to pass handles on.
HANDLE Inherited(const std::filesystem::path& path, DWORD access, DWORD creation) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  return CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, creation,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

Outcome RunProgram(const std::vector<std::string>& arguments, Out out, Err err,
                   const questions::testkit::TempDir& dir) {
  const std::filesystem::path out_path = dir / "out.txt";
  const std::filesystem::path err_path = dir / "err.txt";
  // OPEN_EXISTING needs a file, so an empty one is written first. The child then gets a valid
  // handle that refuses each write, which Show answers with `unwritten` and its status.
  HANDLE out_handle = out == Out::ReadOnly ? (questions::testkit::WriteFile(out_path, ""),
                                              Inherited(out_path, GENERIC_READ, OPEN_EXISTING))
                                           : Inherited(out_path, GENERIC_WRITE, CREATE_ALWAYS);
  // The null handle reaches the child as its standard error. Help and version leave `err` empty,
  // so Show needs no handle for it and opens no message box.
  HANDLE err_handle =
      err == Err::File ? Inherited(err_path, GENERIC_WRITE, CREATE_ALWAYS) : nullptr;
  std::wstring command = L"\"" + Program() + L"\"";
  for (const std::string& argument : arguments) {
    command += L" " + std::wstring(argument.begin(), argument.end());
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  // Without this flag the two handles below would be ignored.
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = out_handle;
  startup.hStdError = err_handle;
  PROCESS_INFORMATION process{};
  Outcome run;
  // CreateProcessW may modify the command line in place, hence the writable buffer.
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                      &startup, &process)) {
    ADD_FAILURE() << "cannot start the program: error " << GetLastError();
  } else {
    // A message box would hold the program until it is closed.
    for (int waited = 0; WaitForSingleObject(process.hProcess, 100) == WAIT_TIMEOUT;) {
      std::pair<DWORD, bool> search{process.dwProcessId, false};
      EnumWindows(CloseAWindowOf, reinterpret_cast<LPARAM>(&search));
      // Kept once set, as later passes may find no window any more.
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
  // These are the test's own handles; the child had inherited copies. They are closed whether or
  // not the program started.
  CloseHandle(out_handle);
  if (err_handle != nullptr) {
    CloseHandle(err_handle);
  }
  run.out = Contents(out_path);
  run.err = Contents(err_path);
  return run;
}

// The first two cases check that a missing standard error does not matter while the reply itself
// can be written: status 0 and no window. In the other two the write fails, so the status is 1 and
// the reason lands in err.txt.
std::vector<Case> SystemCases() {
  return {Case{"HelpToAFileWithoutStandardError",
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
               VersionUnwritten}};
}

}  // namespace console_test
