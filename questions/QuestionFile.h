#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>

namespace questions {

// A question database is a flat file of records stored back to back, with no header, trailer or
// count. Record k (from 0) starts at byte k * QuestionRecordSize. Layout of one record:
//
//   bytes   0 .. 99   question    Windows-1251, filled up at its end; trailing spaces are trimmed
//   bytes 100 .. 119  variant A   20 bytes, kept exactly as stored (padding included)
//   bytes 120 .. 139  variant B
//   bytes 140 .. 159  variant C
//   bytes 160 .. 179  variant D
//   byte  180         number of the right variant: 1 = A, 2 = B, 3 = C, 4 = D (any byte accepted)
//   bytes 181 .. 360  unused by the viewer: never read
//
// A field has no terminator: a zero byte is an ordinary character and stays in the text.
inline constexpr std::int64_t QuestionRecordSize = 361;
inline constexpr std::size_t QuestionFieldOffset = 0;
inline constexpr std::size_t QuestionFieldSize = 100;
inline constexpr std::size_t VariantFieldOffset = 100;
inline constexpr std::size_t VariantFieldSize = 20;
inline constexpr std::size_t VariantCount = 4;
inline constexpr std::size_t AnswerByteOffset = 180;
// The part of a record the viewer reads: the question, the four variants and the answer byte.
inline constexpr std::size_t RecordReadSize = AnswerByteOffset + 1;

// The texts of one record, as Windows-1251 bytes.
struct QuestionTexts {
  std::string Question;                            // 0 to 100 bytes, trailing spaces removed
  std::array<std::string, VariantCount> Variants;  // A, B, C, D: 20 bytes each
  std::string Answer;                              // one byte: (b + 64) mod 256, b = byte 180
};

// The letter shown for the answer byte b: code (b + 64) mod 256, so 1..4 give A..D.
char AnswerLetter(unsigned char b);

// Number of bytes of the question field at `question` (QuestionFieldSize bytes) that remain once
// trailing spaces are removed. Only the space (code 32) counts as padding.
std::size_t TrimmedQuestionLength(const char* question);

// Decodes the first bytes of a record, as the reader would after reading `bytes` one by one in
// file order: the question and the variants are emptied and filled with what `bytes` holds; the
// question is trimmed only once its 100 bytes are complete; the answer letter is replaced only
// when byte 180 is present, and otherwise keeps its value. `bytes` holds at most RecordReadSize
// bytes; any further bytes are ignored.
void DecodeRecordPrefix(std::span<const char> bytes, QuestionTexts& texts);

// What a record holds, as Windows-1251 bytes: the input of EncodeRecord. Texts longer than their
// field are cut; shorter ones are filled up with `fill`.
struct RecordSpec {
  std::string question;
  std::array<std::string, VariantCount> variants;
  unsigned char answer = 1;
  char fill = ' ';
  char unused = '\0';  // what bytes 181..360 hold
};

// The QuestionRecordSize bytes of the record that `spec` describes. DecodeRecordPrefix gives back
// its texts (the question without its trailing spaces, the variants with their filling).
std::string EncodeRecord(const RecordSpec& spec);

// Failure codes of the file layer itself. They are Windows' own error numbers, which the file
// layer on Windows reports as they come; on other systems it maps its errors for the same causes
// onto them. A failure the system reports otherwise keeps the system's own number instead (errno,
// or Windows' GetLastError()), which is a different kind of code (see EInOutError).
inline constexpr int ErrFileNotFound = 2;
inline constexpr int ErrInvalidFilename = 3;
inline constexpr int ErrTooManyOpenFiles = 4;
inline constexpr int ErrAccessDenied = 5;
inline constexpr int ErrReadBeyondEnd = 100;
inline constexpr int ErrDiskFull = 101;
inline constexpr int ErrFileNotOpen = 103;
inline constexpr int ErrInvalidNumericInput = 106;
inline constexpr int ErrNegativeSeek = 131;

// A failed operation of the file layer. what() is the English text shown to the user. It is either
// a failure of the file layer itself, with one of the Err* codes, or one that the operating system
// reported, with its own number. The numbers overlap (EIO is 5 on Linux, like ErrAccessDenied), so
// each kind has its own accessor, and the other one is empty.
class EInOutError : public std::runtime_error {
 public:
  // A failure of the file layer itself, with the text of its code.
  explicit EInOutError(int code);
  // A failure the operating system reported as `error` (errno, or GetLastError() on Windows):
  // "I/O error <error>", whatever the number.
  static EInOutError FromSystem(int error);

  // The file layer's code, or nothing for a failure the system reported.
  std::optional<int> FileLayerCode() const noexcept;
  // The system's number, or nothing for a failure of the file layer itself.
  std::optional<int> SystemError() const noexcept;

  // "File not found" for 2, ..., "I/O error <code>" for a code without a text of its own.
  static std::string TextFor(int code);

 private:
  EInOutError(bool from_system, int code, const std::string& text);

  bool from_system_;
  int code_;
};

// What a path or an open file is, as far as the file layer cares.
enum class FileKind { RegularFile, Folder, Other };

struct FileStatus {
  FileKind kind = FileKind::Other;
  std::int64_t size = 0;  // in bytes; meaningful for a regular file
};

// The operating-system calls under QuestionFile. Each returns 0 when it succeeds, and otherwise
// the system's own number of the failure: errno on POSIX systems, GetLastError() on Windows.
// Paths are UTF-8 on Windows and the system's bytes elsewhere. Tests replace it to make a call fail
// at a chosen moment.
class FileSystem {
 public:
  // An open file: a descriptor, or the bits of a Windows HANDLE.
  using Handle = std::intptr_t;

  FileSystem() = default;
  FileSystem(const FileSystem&) = delete;
  FileSystem& operator=(const FileSystem&) = delete;
  virtual ~FileSystem() = default;

  // Opens the existing file at `path` for reading only, letting other programs read, write and
  // delete it meanwhile; nothing is created, and the call does not wait (for a FIFO's writer).
  virtual int Open(const std::string& path, Handle& file) = 0;
  // What `path` names, without opening it.
  virtual int StatusOf(const std::string& path, FileStatus& status) = 0;
  // What the open `file` is, and its current length.
  virtual int Status(Handle file, FileStatus& status) = 0;
  // Reads up to into.size() bytes of `file` from byte `offset` on; `got` is how many were read,
  // 0 at or past the end. `offset` is not negative.
  virtual int ReadAt(Handle file, std::span<char> into, std::int64_t offset, std::size_t& got) = 0;
  // Releases `file`; it is released also when the system reports a failure.
  virtual int Close(Handle file) = 0;

  // The real calls of the system the program runs on. Lives for the whole program.
  static FileSystem& Native();
};

// The failure a refused open of `path` is reported with, given the system's number `error` for the
// refusal: one of the file layer's codes for a missing file (2), a missing folder on the path (3),
// too many open files (4) and a refused access (5), also for anything but a regular file; the
// system's own number for any other. May ask `fs` about the path.
EInOutError OpenFailure(FileSystem& fs, int error, const std::string& path);

// The failure a length, positioning, read or close of an open file is reported with, given the
// system's number `error`: on Windows, whose numbers are the file layer's codes, the file layer's
// own text for 2, 3, 4 and 5 ("File access denied"); elsewhere, and for any other number, the
// system's number (EInOutError::FromSystem).
EInOutError SystemFailure(int error);

// Whether `path` names something that exists and is not a regular file (a folder, a FIFO, a
// socket, a device): what QuestionFile::Open refuses, whatever the permissions say. A path that
// does not exist, or of which the system tells nothing, does not, nor one that holds a NUL.
bool NamesSomethingElseThanAFile(FileSystem& fs, const std::string& path);

// The one question file of the viewer: a byte-addressed file, opened for reading only and never
// written. It keeps no buffer: every Length() asks the file anew, every Read() reads the file, so
// a change by another program is seen by the next operation. Every operation throws EInOutError
// when it fails. Closed when constructed; the destructor releases a file that is still open.
class QuestionFile {
 public:
  // `fs` must outlive the object.
  explicit QuestionFile(FileSystem& fs = FileSystem::Native());
  QuestionFile(const QuestionFile&) = delete;
  QuestionFile& operator=(const QuestionFile&) = delete;
  ~QuestionFile();

  // Opens the existing regular file at `path` for reading; nothing is ever created. Anything but
  // a regular file (a folder, a FIFO, a socket, a device) is refused with ErrAccessDenied without
  // waiting, also when the system refuses to open it at all; a path that holds a NUL, which no
  // file name can, with ErrInvalidFilename.
  // The position is 0 afterwards. On failure the object stays closed. Requires IsOpen() false.
  void Open(const std::string& path);
  // Releases the file; it is closed afterwards even when the system reports an error.
  void Close();
  bool IsOpen() const noexcept { return open_; }

  // The current length of the file in bytes.
  std::int64_t Length();
  // The next read starts at byte `position`. A position past the end is allowed (reads find
  // nothing there); a negative one fails with ErrNegativeSeek.
  void Seek(std::int64_t position);
  // Reads the byte at the position and advances past it; ErrReadBeyondEnd when none is left.
  unsigned char ReadByte();
  // Reads up to into.size() bytes from the position and advances past them. Returns how many were
  // read: fewer than asked only when the end of the file was reached.
  std::size_t Read(std::span<char> into);

 private:
  FileSystem& fs_;
  FileSystem::Handle file_ = 0;
  bool open_ = false;
  std::int64_t position_ = 0;
};

}  // namespace questions
