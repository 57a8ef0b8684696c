// The file layer's system calls on POSIX systems.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <limits>

#include "questions/QuestionFile.h"

namespace questions {

namespace {

FileKind KindOf(const struct stat& st) {
  if (S_ISREG(st.st_mode)) {
    return FileKind::RegularFile;
  }
  return S_ISDIR(st.st_mode) ? FileKind::Folder : FileKind::Other;
}

int ErrorOr(int result) {
  return result == 0 ? 0 : errno;
}

class PosixFileSystem final : public FileSystem {
 public:
  int Open(const std::string& path, Handle& file) override {
    // O_NONBLOCK so that a FIFO with no writer cannot hold the program in open(); it has no effect
    // on the regular files that are all the file layer accepts.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
      return errno;
    }
    file = fd;
    return 0;
  }

  int StatusOf(const std::string& path, FileStatus& status) override {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
      return errno;
    }
    status = {KindOf(st), static_cast<std::int64_t>(st.st_size)};
    return 0;
  }

  int Status(Handle file, FileStatus& status) override {
    struct stat st {};
    if (::fstat(static_cast<int>(file), &st) != 0) {
      return errno;
    }
    status = {KindOf(st), static_cast<std::int64_t>(st.st_size)};
    return 0;
  }

  int ReadAt(Handle file, std::span<char> into, std::int64_t offset, std::size_t& got) override {
    got = 0;
    if (offset > std::numeric_limits<off_t>::max()) {
      return 0;
    }
    for (;;) {
      const ssize_t n =
          ::pread(static_cast<int>(file), into.data(), into.size(), static_cast<off_t>(offset));
      if (n >= 0) {
        got = static_cast<std::size_t>(n);
        return 0;
      }
      if (errno != EINTR) {
        return errno;
      }
    }
  }

  int Close(Handle file) override {
    // The descriptor is gone after an interrupted close() as well.
    const int error = ErrorOr(::close(static_cast<int>(file)));
    return error == EINTR ? 0 : error;
  }
};

bool FolderOfPathExists(FileSystem& fs, const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) {
    return true;  // the current folder
  }
  FileStatus status;
  return fs.StatusOf(slash == 0 ? "/" : path.substr(0, slash), status) == 0 &&
         status.kind == FileKind::Folder;
}

}  // namespace

EInOutError OpenFailure(FileSystem& fs, int error, const std::string& path) {
  switch (error) {
    case ENOENT:
      return EInOutError(FolderOfPathExists(fs, path) ? ErrFileNotFound : ErrInvalidFilename);
    case ENOTDIR:
      return EInOutError(ErrInvalidFilename);
    case EMFILE:
    case ENFILE:
      return EInOutError(ErrTooManyOpenFiles);
    case EACCES:
    case EPERM:
      return EInOutError(ErrAccessDenied);
    case ENXIO:  // a socket, or a device without its driver
    case ENODEV:
    case EOPNOTSUPP:
      if (NamesSomethingElseThanAFile(fs, path)) {
        return EInOutError(ErrAccessDenied);
      }
      break;
    default:
      break;
  }
  return EInOutError::FromSystem(error);
}

EInOutError SystemFailure(int error) {
  return EInOutError::FromSystem(error);
}

FileSystem& FileSystem::Native() {
  static PosixFileSystem posix;
  return posix;
}

}  // namespace questions
