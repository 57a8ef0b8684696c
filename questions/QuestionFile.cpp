/*
 * Turns raw record bytes into texts and back, defines the failure type, and reads a question file
 * through the system calls of a FileSystem. QuestionFile owns one handle and its own byte
 * position, and hands that position to ReadAt on each read. Open must succeed before Close,
 * Length, Seek or a read, which otherwise throw ErrFileNotOpen. Failures reach the caller as
 * EInOutError, built from a code of the file layer or through SystemFailure and OpenFailure.
 */
#include "questions/QuestionFile.h"

#include <algorithm>
#include <string_view>

namespace questions {

char AnswerLetter(unsigned char b) {
  // The sum is an int, and the inner cast wraps it to one byte: 2 gives 66, B, while 200 gives 264
  // and so code 8.
  return static_cast<char>(static_cast<unsigned char>(b + 64));
}

std::size_t TrimmedQuestionLength(const char* question) {
  std::size_t length = QuestionFieldSize;
  // The test of length comes first, so a field of nothing but spaces ends at 0 without reading
  // before its start.
  while (length > 0 && question[length - 1] == ' ') {
    --length;
  }
  return length;
}

void DecodeRecordPrefix(std::span<const char> bytes, QuestionTexts& texts) {
  const std::size_t n = std::min(bytes.size(), RecordReadSize);
  const char* data = bytes.data();
  auto field = [&](std::size_t offset, std::size_t size) -> std::string {
    // Without this test n - offset would wrap to a huge unsigned value. With 130 bytes, variant A
    // is whole, B gets 130 - 120 = 10 bytes, and C and D are empty.
    if (n <= offset) {
      return {};
    }
    return std::string(data + offset, std::min(size, n - offset));
  };
  // Trimming looks back from byte 99, so it runs only when all 100 bytes are there; a shorter
  // question keeps its trailing spaces.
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
  // Writes exactly `size` bytes: a 25-byte variant loses its last 5 instead of running into the
  // next field.
  for (std::size_t i = 0; i < size; ++i) {
    record[offset + i] = i < text.size() ? text[i] : fill;
  }
}

}  // namespace

std::string EncodeRecord(const RecordSpec& spec) {
  // Bytes 0 to 180 are overwritten below, so `unused` remains only in bytes 181 to 360.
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
  // TextFor is bypassed, because a system number may equal an Err* code: 5 reads "I/O error 5"
  // here, not "File access denied".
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
      // ErrFileNotOpen and ErrNegativeSeek end up here too, as "I/O error 103" and "I/O error
      // 131".
      return "I/O error " + std::to_string(code);
  }
}

namespace {

bool HoldsNul(const std::string& path) {
  return path.find('\0') != std::string::npos;
}

}  // namespace

bool NamesSomethingElseThanAFile(FileSystem& fs, const std::string& path) {
  FileStatus status;
  return !HoldsNul(path) && fs.StatusOf(path, status) == 0 &&
         status.kind != FileKind::RegularFile;
}

QuestionFile::QuestionFile(FileSystem& fs) : fs_(fs) {}

QuestionFile::~QuestionFile() {
  if (IsOpen()) {
    // The result is dropped, since a destructor must not throw; call Close to learn of a failure.
    fs_.Close(file_);
  }
}

void QuestionFile::Open(const std::string& path) {
  // The system would take the path only up to the NUL, and open another file than the one named.
  if (HoldsNul(path)) {
    throw EInOutError(ErrInvalidFilename);
  }
  FileSystem::Handle file = 0;
  if (const int error = fs_.Open(path, file); error != 0) {
    throw OpenFailure(fs_, error, path);
  }
  // The kind is asked of the open handle, not of the path, so the answer holds for the very file
  // that will be read.
  FileStatus status;
  if (const int error = fs_.Status(file, status); error != 0) {
    // The destructor knows nothing of this handle yet, so each refusal has to release it here.
    fs_.Close(file);
    throw SystemFailure(error);
  }
  if (status.kind != FileKind::RegularFile) {
    fs_.Close(file);
    throw EInOutError(ErrAccessDenied);
  }
  // Members change only after every check has passed, which leaves the object closed when Open
  // throws.
  file_ = file;
  open_ = true;
  position_ = 0;
}

void QuestionFile::Close() {
  if (!IsOpen()) {
    throw EInOutError(ErrFileNotOpen);
  }
  open_ = false;  // the file is released whatever the system reports
  if (const int error = fs_.Close(file_); error != 0) {
    throw SystemFailure(error);
  }
}

std::int64_t QuestionFile::Length() {
  if (!IsOpen()) {
    throw EInOutError(ErrFileNotOpen);
  }
  FileStatus status;
  if (const int error = fs_.Status(file_, status); error != 0) {
    throw SystemFailure(error);
  }
  return status.size;
}

void QuestionFile::Seek(std::int64_t position) {
  if (!IsOpen()) {
    throw EInOutError(ErrFileNotOpen);
  }
  if (position < 0) {
    throw EInOutError(ErrNegativeSeek);
  }
  // No system call is made; the position takes effect at the next read.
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
  // A short read is not taken for the end; only a read of 0 bytes is. Asked for 361 bytes, the
  // loop may get 200 and then 161. If a later piece fails, the position has already moved past the
  // earlier ones.
  while (done < into.size()) {
    std::size_t got = 0;
    if (const int error = fs_.ReadAt(file_, into.subspan(done), position_, got); error != 0) {
      throw SystemFailure(error);
    }
    if (got == 0) {
      break;
    }
    done += got;
    position_ += static_cast<std::int64_t>(got);
  }
  return done;
}

}  // namespace questions
