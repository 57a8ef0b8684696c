/*
 * Passes file calls on to Native() unless a public field arms a fault; 0 means success throughout.
 * A read applies the cut at `readable` first, and then the bad spots may shorten it further or
 * fail it.
 */
#include "testing/FaultyFileSystem.h"

#include <algorithm>

namespace questions::testkit {

int FaultyFileSystem::Open(const std::string& path, Handle& file) {
  if (open_error != 0) {
    return open_error;
  }
  return Native().Open(path, file);
}

int FaultyFileSystem::StatusOf(const std::string& path, FileStatus& status) {
  return Native().StatusOf(path, status);
}

int FaultyFileSystem::Status(Handle file, FileStatus& status) {
  if (fstat_error != 0) {
    return fstat_error;
  }
  return Native().Status(file, status);
}

int FaultyFileSystem::ReadAt(Handle file, std::span<char> into, std::int64_t offset,
                             std::size_t& got) {
  got = 0;
  std::size_t count = into.size();
  if (readable >= 0) {
    if (offset >= readable) {
      return 0;
    }
    count = std::min<std::size_t>(count, static_cast<std::size_t>(readable - offset));
  }
  const std::int64_t end = offset + static_cast<std::int64_t>(count);
  for (const BadSpot& spot : bad_spots) {
    if (spot.from >= end || spot.to <= offset) {
      continue;
    }
    // A spot over the start of the read fails it, and a later one only trims it. With a bad spot
    // from 10 to 20, a read of 8 bytes at 6 shrinks to 4, while one at 12 returns the spot's
    // error.
    if (spot.from <= offset) {
      return spot.error;
    }
    count = std::min<std::size_t>(count, static_cast<std::size_t>(spot.from - offset));
  }
  return Native().ReadAt(file, into.first(count), offset, got);
}

int FaultyFileSystem::Close(Handle file) {
  const int result = Native().Close(file);
  return close_error != 0 ? close_error : result;
}

}  // namespace questions::testkit
