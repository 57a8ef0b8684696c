#include <windows.h>

#include "app/Console.h"
// After windows.h, which it needs.
#include <shellapi.h>

#include <climits>
#include <string_view>

namespace console {

namespace {

std::string Utf8(std::wstring_view text) {
  if (text.empty() || text.size() > INT_MAX) {
    return {};
  }
  const int size = static_cast<int>(text.size());
  const int length =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), size, bytes.data(), length, nullptr, nullptr);
  return bytes;
}

std::wstring Wide(std::string_view utf8) {
  if (utf8.empty() || utf8.size() > INT_MAX) {
    return {};
  }
  const int size = static_cast<int>(utf8.size());
  const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
  std::wstring text(static_cast<std::size_t>(length > 0 ? length : 0), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, text.data(), length);
  return text;
}

enum class Written { All, NoHandle, Failed };

// Writes `text` to the standard handle `which` when the program has one: UTF-16 to a console,
// UTF-8 to a file or a pipe. Nothing to write needs no handle.
Written Write(DWORD which, std::string_view text) {
  if (text.empty()) {
    return Written::All;
  }
  const HANDLE handle = GetStdHandle(which);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) {
    return Written::NoHandle;
  }
  DWORD mode = 0;
  DWORD written = 0;
  bool done = false;
  if (GetConsoleMode(handle, &mode)) {
    const std::wstring wide = Wide(text);
    done = WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr) &&
           written == wide.size();
  } else {
    done = WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
           written == text.size();
  }
  return done ? Written::All : Written::Failed;
}

}  // namespace

std::vector<std::string> Arguments(int /*argc*/, char** /*argv*/) {
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> arguments;
  for (int i = 1; wide != nullptr && i < count; ++i) {
    arguments.push_back(Utf8(wide[i]));
  }
  LocalFree(wide);
  return arguments;
}

int Show(const command_line::Reply& reply) {
  // A program of the Windows subsystem has standard handles only when they were redirected;
  // otherwise the console of the command prompt that started it, if one did.
  const bool redirected =
      GetStdHandle(STD_OUTPUT_HANDLE) != nullptr || GetStdHandle(STD_ERROR_HANDLE) != nullptr;
  if (redirected || AttachConsole(ATTACH_PARENT_PROCESS)) {
    const Written out = Write(STD_OUTPUT_HANDLE, reply.out);
    const Written err = Write(STD_ERROR_HANDLE, reply.err);
    if (out == Written::Failed) {
      Write(STD_ERROR_HANDLE, reply.unwritten);
      return reply.unwritten_status;
    }
    if (out == Written::All && err != Written::NoHandle) {
      return reply.status;
    }
  }
  const std::string text = reply.out + reply.err;
  MessageBoxW(nullptr, Wide(text).c_str(), L"tiveron-viewer",
              MB_OK | (reply.status == 0 ? MB_ICONINFORMATION : MB_ICONERROR));
  return reply.status;
}

}  // namespace console
