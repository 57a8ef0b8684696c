#pragma once

#include <cerrno>
#include <cstdint>
#include <vector>

#include "questions/QuestionFile.h"

namespace questions::testkit {

// The system's number of a failing disk: EIO, or on Windows ERROR_READ_FAULT, where 5 (EIO's
// number on Linux) is the file layer's code of a refused access.
#ifdef _WIN32
inline constexpr int DiskFault = 30;
#else
inline constexpr int DiskFault = EIO;
#endif

// Bytes of a file that cannot be read, as on a failing disk: a read that reaches them delivers
// the bytes before them, and a read that starts in them fails with `error`.
struct BadSpot {
  std::int64_t from = 0;
  std::int64_t to = 0;  // one past the last bad byte
  int error = DiskFault;
};

// Passes every call on to the system, with the faults a test arms. A fault armed before Open
// also acts on the open itself (which asks for the file's status). The error numbers are the
// system's own kind (errno, or GetLastError()'s on Windows).
class FaultyFileSystem final : public FileSystem {
 public:
  int Open(const std::string& path, Handle& file) override;
  int StatusOf(const std::string& path, FileStatus& status) override;
  int Status(Handle file, FileStatus& status) override;
  int ReadAt(Handle file, std::span<char> into, std::int64_t offset, std::size_t& got) override;
  int Close(Handle file) override;

  // Opens fail with this number unless it is 0.
  int open_error = 0;
  // Status queries of an open file (the file's length) fail with this number unless it is 0.
  int fstat_error = 0;
  // Closes release the file, as the systems do, and then fail with this number unless it is 0.
  int close_error = 0;
  // Reads deliver only the bytes before this offset, as if another program had cut the file after
  // its length was asked, while the length still tells the whole file; -1 for no cut.
  std::int64_t readable = -1;
  std::vector<BadSpot> bad_spots;
};

}  // namespace questions::testkit
