#pragma once

// What the fuzz targets share: reading the fuzzer's bytes, failing loudly, and the reference
// readings of a record and of a question number that the library is compared with.

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "questions/QuestionFile.h"
#include "testing/Bases.h"

namespace questions::fuzz {

// Ends the run so that libFuzzer keeps the input as a crash.
inline void Require(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "check failed: %s\n", what);
    std::abort();
  }
}

// The one file each run writes its base to, in a folder of this process.
inline const std::string& ScratchBasePath() {
  static const testkit::TempDir dir;
  static const std::string path = (dir / "base.dat").string();
  return path;
}

// Makes the file at ScratchBasePath() hold exactly `bytes`. It is written over in place through a
// descriptor kept open for the whole process: creating the file anew for every run cost more
// than the run itself.
inline void WriteScratchBase(std::string_view bytes) {
  static const int fd = ::open(ScratchBasePath().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  Require(fd >= 0, "the scratch base opens for writing");
  const auto written = ::pwrite(fd, bytes.data(), bytes.size(), 0);
  Require(written == static_cast<ssize_t>(bytes.size()) &&
              ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0,
          "the scratch base is written");
}

// The fuzzer's input read front to back; zeros once it is used up, so any input decodes.
class ByteReader {
 public:
  ByteReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  std::uint8_t Next() { return at_ < size_ ? data_[at_++] : 0; }
  std::int32_t NextInt32() {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
      value |= static_cast<std::uint32_t>(Next()) << (8 * i);
    }
    return static_cast<std::int32_t>(value);
  }
  std::string_view Rest() {
    std::string_view rest(reinterpret_cast<const char*>(data_) + at_, size_ - at_);
    at_ = size_;
    return rest;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// The question without its trailing spaces and the four variants of the record whose first
// RecordReadSize bytes `record` holds, as views of those bytes. The layout's numbers are written
// out rather than taken from the library, which is what is being checked.
struct ReferenceFields {
  std::string_view question;
  std::array<std::string_view, 4> variants;
};

inline ReferenceFields ReferenceFieldsOf(std::string_view record) {
  ReferenceFields fields;
  fields.question = record.substr(0, 100);
  while (!fields.question.empty() && fields.question.back() == ' ') {
    fields.question.remove_suffix(1);
  }
  for (std::size_t v = 0; v < 4; ++v) {
    fields.variants[v] = record.substr(100 + 20 * v, 20);
  }
  return fields;
}

// The texts of that record, with the answer letter.
inline QuestionTexts ReferenceTexts(std::string_view record) {
  const ReferenceFields fields = ReferenceFieldsOf(record);
  QuestionTexts texts;
  texts.Question = std::string(fields.question);
  for (std::size_t v = 0; v < 4; ++v) {
    texts.Variants[v] = std::string(fields.variants[v]);
  }
  texts.Answer =
      std::string(1, static_cast<char>((static_cast<unsigned char>(record[180]) + 64) % 256));
  return texts;
}

// The question number in `text`, read as a chain of small steps on the text itself: the digits
// are checked and compared as strings, and only a number known to fit is converted.
inline std::optional<std::int32_t> ReferenceQuestionNumber(std::string_view text) {
  auto is_decimal = [](char c) { return c >= '0' && c <= '9'; };
  auto is_hex = [&](char c) {
    return is_decimal(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
  };
  auto all_of = [](std::string_view s, auto predicate) {
    for (char c : s) {
      if (!predicate(c)) {
        return false;
      }
    }
    return true;
  };
  auto without_leading_zeros = [](std::string_view s) {
    while (!s.empty() && s.front() == '0') {
      s.remove_prefix(1);
    }
    return std::string(s);
  };

  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) {
    return std::nullopt;
  }
  std::string_view body = text.substr(first);

  std::size_t prefix = 0;
  if (body.starts_with("0x") || body.starts_with("0X")) {
    prefix = 2;
  } else if (body.starts_with("$") || body.starts_with("x") || body.starts_with("X")) {
    prefix = 1;
  }
  if (prefix > 0) {
    const std::string_view digits = body.substr(prefix);
    if (digits.empty() || !all_of(digits, is_hex)) {
      return std::nullopt;
    }
    const std::string significant = without_leading_zeros(digits);
    if (significant.size() > 8) {
      return std::nullopt;
    }
    const unsigned long bits = significant.empty() ? 0 : std::stoul(significant, nullptr, 16);
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(bits));
  }

  bool negative = false;
  if (body.starts_with("+") || body.starts_with("-")) {
    negative = body.front() == '-';
    body.remove_prefix(1);
  }
  if (body.empty() || !all_of(body, is_decimal)) {
    return std::nullopt;
  }
  const std::string significant = without_leading_zeros(body);
  // Equal lengths make the string order the numeric order.
  const std::string_view limit = negative ? "2147483648" : "2147483647";
  if (significant.size() > limit.size() ||
      (significant.size() == limit.size() && significant > limit)) {
    return std::nullopt;
  }
  const long long magnitude = significant.empty() ? 0 : std::stoll(significant);
  return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

}  // namespace questions::fuzz
