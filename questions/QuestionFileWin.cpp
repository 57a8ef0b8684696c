// The file layer's system calls on Windows. Windows' error numbers are the file layer's codes
// themselves, for the refusals of an open and for the failures of an open file alike.
#include "questions/QuestionFile.h"

#include <windows.h>

#include <algorithm>
#include <limits>

namespace questions {

namespace {

// `path` in UTF-16, or nothing when it is not valid UTF-8 (GetLastError() then says why).
std::optional<std::wstring> Wide(const std::string& path) {
  // MultiByteToWideChar treats a length of 0 as an error, so the empty path is answered before it.
  if (path.empty()) {
    return std::wstring();
  }
  // The conversion takes its length as an int. The error is set by hand because callers read
  // GetLastError() after an empty result.
  if (path.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
    ::SetLastError(ERROR_FILENAME_EXCED_RANGE);
    return std::nullopt;
  }
  const int size = static_cast<int>(path.size());
  // This first call has no output buffer and only counts the UTF-16 units; the second fills a
  // string of that size. The flag makes malformed UTF-8 fail instead of being replaced.
  const int length =
      ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(), size, nullptr, 0);
  if (length <= 0) {
    return std::nullopt;
  }
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(), size, wide.data(), length);
  return wide;
}

HANDLE AsHandle(FileSystem::Handle file) {
  return reinterpret_cast<HANDLE>(file);
}

std::int64_t Size(DWORD high, DWORD low) {
  // The high half is widened before the shift, as a 32-bit value cannot be shifted by 32. High 1
  // and low 5 give 4294967301.
  return static_cast<std::int64_t>((static_cast<std::uint64_t>(high) << 32) | low);
}

int LastError() {
  const DWORD error = ::GetLastError();
  // Callers take 0 for success, so a failure that left no number must still become a nonzero one.
  return error == 0 ? static_cast<int>(ERROR_GEN_FAILURE) : static_cast<int>(error);
}

class WindowsFileSystem final : public FileSystem {
 public:
  int Open(const std::string& path, Handle& file) override {
    const std::optional<std::wstring> wide = Wide(path);
    if (!wide) {
      return LastError();
    }
    // Without FILE_FLAG_BACKUP_SEMANTICS a folder cannot be opened and is refused with error 5,
    // which is ErrAccessDenied.
    const HANDLE handle = ::CreateFileW(wide->c_str(), GENERIC_READ,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // CreateFileW signals failure with INVALID_HANDLE_VALUE, not with a null handle.
    if (handle == INVALID_HANDLE_VALUE) {
      return LastError();
    }
    file = reinterpret_cast<Handle>(handle);
    return 0;
  }

  int StatusOf(const std::string& path, FileStatus& status) override {
    const std::optional<std::wstring> wide = Wide(path);
    WIN32_FILE_ATTRIBUTE_DATA data{};
    // When the conversion failed, the system is not asked, and LastError() still gives the
    // conversion's reason.
    if (!wide || !::GetFileAttributesExW(wide->c_str(), GetFileExInfoStandard, &data)) {
      return LastError();
    }
    status.kind = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? FileKind::Folder
                  : (data.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) != 0  ? FileKind::Other
                                                                          : FileKind::RegularFile;
    status.size = Size(data.nFileSizeHigh, data.nFileSizeLow);
    return 0;
  }

  int Status(Handle file, FileStatus& status) override {
    ::SetLastError(0);
    // FILE_TYPE_UNKNOWN can be a real answer or a failure. The last error was cleared just before,
    // so a nonzero one now means that the call failed.
    const DWORD type = ::GetFileType(AsHandle(file));
    if (type == FILE_TYPE_UNKNOWN && ::GetLastError() != 0) {
      return LastError();
    }
    if (type != FILE_TYPE_DISK) {  // a console, a pipe, a device
      status = {FileKind::Other, 0};
      return 0;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(AsHandle(file), &info)) {
      return LastError();
    }
    status.kind = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? FileKind::Folder
                                                                          : FileKind::RegularFile;
    status.size = Size(info.nFileSizeHigh, info.nFileSizeLow);
    return 0;
  }

  int ReadAt(Handle file, std::span<char> into, std::int64_t offset, std::size_t& got) override {
    got = 0;
    OVERLAPPED at{};
    // The offset travels with each read, split into two halves: 4294967301 becomes Offset 5 and
    // OffsetHigh 1.
    at.Offset = static_cast<DWORD>(static_cast<std::uint64_t>(offset) & 0xFFFFFFFFu);
    at.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(offset) >> 32);
    // ReadFile counts in 32 bits, so a larger request is cut here and QuestionFile::Read asks for
    // the rest.
    const DWORD count =
        static_cast<DWORD>(std::min<std::size_t>(into.size(), std::numeric_limits<DWORD>::max()));
    DWORD read = 0;
    if (!::ReadFile(AsHandle(file), into.data(), count, &read, &at)) {
      const DWORD error = ::GetLastError();
      // With an OVERLAPPED, a read at or past the end fails with ERROR_HANDLE_EOF. Reported as
      // success with `got` 0, it ends the loop in QuestionFile::Read.
      return error == ERROR_HANDLE_EOF ? 0 : static_cast<int>(error);
    }
    got = read;
    return 0;
  }

  int Close(Handle file) override { return ::CloseHandle(AsHandle(file)) ? 0 : LastError(); }
};

}  // namespace

EInOutError SystemFailure(int error) {
  // These four numbers mean the same on both sides and get the file layer's text; a sharing
  // violation, 32, becomes "I/O error 32".
  switch (error) {
    case ErrFileNotFound:
    case ErrInvalidFilename:
    case ErrTooManyOpenFiles:
    case ErrAccessDenied:
      return EInOutError(error);
    default:
      return EInOutError::FromSystem(error);
  }
}

EInOutError OpenFailure(FileSystem& /*fs*/, int error, const std::string& /*path*/) {
  // Windows itself tells a missing file (2) from a missing folder (3), so neither the path nor
  // `fs` is needed.
  return SystemFailure(error);
}

FileSystem& FileSystem::Native() {
  static WindowsFileSystem windows;
  return windows;
}

}  // namespace questions
