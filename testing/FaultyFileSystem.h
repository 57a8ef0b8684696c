#pragma once

#include <sys/types.h>

#include <cerrno>
#include <vector>

#include "questions/QuestionFile.h"

namespace questions::testkit {

// Bytes of a file that cannot be read, as on a failing disk: a read that reaches them delivers
// the bytes before them, and a read that starts in them fails with `error`.
struct BadSpot {
  off_t from = 0;
  off_t to = 0;  // one past the last bad byte
  int error = EIO;
};

// Passes every call on to the system, with the faults a test arms. A fault armed before Open
// also acts on the open itself (which asks for the file's status).
class FaultyFileSystem final : public FileSystem {
 public:
  int Open(const char* path, int flags) override;
  int Stat(const char* path, struct stat* st) override;
  int Fstat(int fd, struct stat* st) override;
  ssize_t Pread(int fd, void* buf, std::size_t count, off_t offset) override;
  int Close(int fd) override;

  // Opens fail with this errno unless it is 0.
  int open_error = 0;
  // Status queries of an open file (the file's length) fail with this errno unless it is 0.
  int fstat_error = 0;
  // Closes release the descriptor, as Linux does, and then fail with this errno unless it is 0.
  int close_error = 0;
  // Reads deliver only the bytes before this offset, as if another program had cut the file after
  // its length was asked, while the length still tells the whole file; -1 for no cut.
  off_t readable = -1;
  std::vector<BadSpot> bad_spots;
};

}  // namespace questions::testkit
