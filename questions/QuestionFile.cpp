#include "questions/QuestionFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <string_view>

namespace questions {

char AnswerLetter(unsigned char b) {
  return static_cast<char>(static_cast<unsigned char>(b + 64));
}

std::size_t TrimmedQuestionLength(const char* question) {
  std::size_t length = QuestionFieldSize;
  while (length > 0 && question[length - 1] == ' ') {
    --length;
  }
  return length;
}

void DecodeRecordPrefix(std::span<const char> bytes, QuestionTexts& texts) {
  const std::size_t n = std::min(bytes.size(), RecordReadSize);
  const char* data = bytes.data();
  auto field = [&](std::size_t offset, std::size_t size) -> std::string {
    if (n <= offset) {
      return {};
    }
    return std::string(data + offset, std::min(size, n - offset));
  };
  texts.Question = n >= QuestionFieldOffset + QuestionFieldSize
                       ? std::string(data + QuestionFieldOffset, TrimmedQuestionLength(data))
                       : field(QuestionFieldOffset, QuestionFieldSize);
  for (std::size_t v = 0; v < VariantCount; ++v) {
    texts.Variants[v] = field(VariantFieldOffset + v * VariantFieldSize, VariantFieldSize);
  }
  if (n > AnswerByteOffset) {
    texts.Answer.assign(1, AnswerLetter(static_cast<unsigned char>(data[AnswerByteOffset])));
  }
}

namespace {

void PutField(std::string& record, std::size_t offset, std::size_t size, std::string_view text,
              char fill) {
  for (std::size_t i = 0; i < size; ++i) {
    record[offset + i] = i < text.size() ? text[i] : fill;
  }
}

}  // namespace

std::string EncodeRecord(const RecordSpec& spec) {
  std::string record(static_cast<std::size_t>(QuestionRecordSize), spec.unused);
  PutField(record, QuestionFieldOffset, QuestionFieldSize, spec.question, spec.fill);
  for (std::size_t v = 0; v < VariantCount; ++v) {
    PutField(record, VariantFieldOffset + v * VariantFieldSize, VariantFieldSize, spec.variants[v],
             spec.fill);
  }
  record[AnswerByteOffset] = static_cast<char>(spec.answer);
  return record;
}

EInOutError::EInOutError(int code) : EInOutError(false, code, TextFor(code)) {}

EInOutError::EInOutError(bool from_system, int code, const std::string& text)
    : std::runtime_error(text), from_system_(from_system), code_(code) {}

EInOutError EInOutError::FromSystem(int error) {
  return EInOutError(true, error, "I/O error " + std::to_string(error));
}

std::optional<int> EInOutError::FileLayerCode() const noexcept {
  return from_system_ ? std::nullopt : std::optional<int>(code_);
}

std::optional<int> EInOutError::SystemError() const noexcept {
  return from_system_ ? std::optional<int>(code_) : std::nullopt;
}

std::string EInOutError::TextFor(int code) {
  switch (code) {
    case ErrFileNotFound:
      return "File not found";
    case ErrInvalidFilename:
      return "Invalid filename";
    case ErrTooManyOpenFiles:
      return "Too many open files";
    case ErrAccessDenied:
      return "File access denied";
    case ErrReadBeyondEnd:
      return "Read beyond end of file";
    case ErrDiskFull:
      return "Disk full";
    case ErrInvalidNumericInput:
      return "Invalid numeric input";
    default:
      return "I/O error " + std::to_string(code);
  }
}

namespace {

class PosixFileSystem final : public FileSystem {
 public:
  int Open(const char* path, int flags) override { return ::open(path, flags); }
  int Stat(const char* path, struct stat* st) override { return ::stat(path, st); }
  int Fstat(int fd, struct stat* st) override { return ::fstat(fd, st); }
  ssize_t Pread(int fd, void* buf, std::size_t count, off_t offset) override {
    return ::pread(fd, buf, count, offset);
  }
  int Close(int fd) override { return ::close(fd); }
};

bool HoldsNul(const std::string& path) {
  return path.find('\0') != std::string::npos;
}

bool FolderOfPathExists(FileSystem& fs, const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) {
    return true;  // the current folder
  }
  const std::string folder = slash == 0 ? "/" : path.substr(0, slash);
  struct stat st {};
  return fs.Stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The code a refused open is reported with, as the other platforms' file layer numbers it; -1 for
// a refusal that keeps the system's own number.
int OpenFailureCode(FileSystem& fs, int error, const std::string& path) {
  switch (error) {
    case ENOENT:
      return FolderOfPathExists(fs, path) ? ErrFileNotFound : ErrInvalidFilename;
    case ENOTDIR:
      return ErrInvalidFilename;
    case EMFILE:
    case ENFILE:
      return ErrTooManyOpenFiles;
    case EACCES:
    case EPERM:
      return ErrAccessDenied;
    case ENXIO:  // a socket, or a device without its driver
    case ENODEV:
    case EOPNOTSUPP:
      return NamesSomethingElseThanAFile(fs, path) ? ErrAccessDenied : -1;
    default:
      return -1;
  }
}

}  // namespace

bool NamesSomethingElseThanAFile(FileSystem& fs, const std::string& path) {
  struct stat st {};
  return !HoldsNul(path) && fs.Stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
}

FileSystem& FileSystem::Posix() {
  static PosixFileSystem posix;
  return posix;
}

QuestionFile::QuestionFile(FileSystem& fs) : fs_(fs) {}

QuestionFile::~QuestionFile() {
  if (IsOpen()) {
    fs_.Close(fd_);
  }
}

void QuestionFile::Open(const std::string& path) {
  // The system would take the path only up to the NUL, and open another file than the one named.
  if (HoldsNul(path)) {
    throw EInOutError(ErrInvalidFilename);
  }
  // O_NONBLOCK so that a FIFO with no writer cannot hold the program in open(); it has no effect
  // on the regular files that are all this accepts.
  const int fd = fs_.Open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    const int error = errno;
    const int code = OpenFailureCode(fs_, error, path);
    throw code < 0 ? EInOutError::FromSystem(error) : EInOutError(code);
  }
  struct stat st {};
  if (fs_.Fstat(fd, &st) != 0) {
    const int error = errno;
    fs_.Close(fd);
    throw EInOutError::FromSystem(error);
  }
  if (!S_ISREG(st.st_mode)) {
    fs_.Close(fd);
    throw EInOutError(ErrAccessDenied);
  }
  fd_ = fd;
  position_ = 0;
}

void QuestionFile::Close() {
  if (!IsOpen()) {
    throw EInOutError(ErrFileNotOpen);
  }
  const int fd = fd_;
  fd_ = -1;  // the descriptor is gone whatever close() reports
  if (fs_.Close(fd) != 0 && errno != EINTR) {
    throw EInOutError::FromSystem(errno);
  }
}

std::int64_t QuestionFile::Length() {
  if (!IsOpen()) {
    throw EInOutError(ErrFileNotOpen);
  }
  struct stat st {};
  if (fs_.Fstat(fd_, &st) != 0) {
    throw EInOutError::FromSystem(errno);
  }
  return static_cast<std::int64_t>(st.st_size);
}

void QuestionFile::Seek(std::int64_t position) {
  if (!IsOpen()) {
    throw EInOutError(ErrFileNotOpen);
  }
  if (position < 0) {
    throw EInOutError(ErrNegativeSeek);
  }
  position_ = position;
}

unsigned char QuestionFile::ReadByte() {
  char byte = 0;
  if (Read(std::span<char>(&byte, 1)) != 1) {
    throw EInOutError(ErrReadBeyondEnd);
  }
  return static_cast<unsigned char>(byte);
}

std::size_t QuestionFile::Read(std::span<char> into) {
  if (!IsOpen()) {
    throw EInOutError(ErrFileNotOpen);
  }
  std::size_t done = 0;
  while (done < into.size()) {
    if (position_ > std::numeric_limits<off_t>::max()) {
      break;
    }
    const ssize_t got =
        fs_.Pread(fd_, into.data() + done, into.size() - done, static_cast<off_t>(position_));
    if (got < 0) {
      if (errno == EINTR) {
        continue;
      }
      throw EInOutError::FromSystem(errno);
    }
    if (got == 0) {
      break;
    }
    done += static_cast<std::size_t>(got);
    position_ += got;
  }
  return done;
}

}  // namespace questions
