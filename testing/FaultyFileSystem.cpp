#include "testing/FaultyFileSystem.h"

#include <algorithm>

namespace questions::testkit {

int FaultyFileSystem::Open(const char* path, int flags) {
  if (open_error != 0) {
    errno = open_error;
    return -1;
  }
  return Posix().Open(path, flags);
}

int FaultyFileSystem::Stat(const char* path, struct stat* st) {
  return Posix().Stat(path, st);
}

int FaultyFileSystem::Fstat(int fd, struct stat* st) {
  if (fstat_error != 0) {
    errno = fstat_error;
    return -1;
  }
  return Posix().Fstat(fd, st);
}

ssize_t FaultyFileSystem::Pread(int fd, void* buf, std::size_t count, off_t offset) {
  if (readable >= 0) {
    if (offset >= readable) {
      return 0;
    }
    count = std::min<std::size_t>(count, static_cast<std::size_t>(readable - offset));
  }
  const off_t end = offset + static_cast<off_t>(count);
  for (const BadSpot& spot : bad_spots) {
    if (spot.from >= end || spot.to <= offset) {
      continue;
    }
    if (spot.from <= offset) {
      errno = spot.error;
      return -1;
    }
    count = std::min<std::size_t>(count, static_cast<std::size_t>(spot.from - offset));
  }
  return Posix().Pread(fd, buf, count, offset);
}

int FaultyFileSystem::Close(int fd) {
  const int result = Posix().Close(fd);
  if (close_error != 0) {
    errno = close_error;
    return -1;
  }
  return result;
}

}  // namespace questions::testkit
