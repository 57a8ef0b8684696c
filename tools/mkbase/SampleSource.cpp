/*
 * Turns UTF-8 question text into Windows-1251 records. BuildBase drops a leading byte order mark
 * and gives the rest to a Parser, which splits it into lines once and then walks them by index,
 * checking, converting and encoding one block of six at a time. Errors travel up as return values,
 * so the first one found ends the run and no partial base comes back. The lines are views into the
 * source, which must outlive the Parser.
 */
#include "tools/mkbase/SampleSource.h"

#include <cstdio>
#include <optional>
#include <vector>

#include "questions/QuestionFile.h"
#include "questions/Windows1251.h"

namespace mkbase {

namespace {

using questions::QuestionFieldSize;
using questions::VariantCount;
using questions::VariantFieldSize;

constexpr std::string_view VariantPrefixes[VariantCount] = {"A: ", "B: ", "C: ", "D: "};
constexpr std::string_view AnswerPrefix = "= ";
constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

// The character `text` starts with, when it starts with a well-formed UTF-8 sequence.
std::optional<char32_t> DecodeUtf8(std::string_view text) {
  // The first byte is read unchecked, so `text` must not be empty.
  const auto lead = static_cast<unsigned char>(text[0]);
  std::size_t length = 0;
  char32_t code = 0;
  char32_t least = 0;
  if (lead < 0x80) {
    return lead;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2;
    code = lead & 0x1Fu;
    least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    code = lead & 0x0Fu;
    least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    code = lead & 0x07u;
    least = 0x10000;
  } else {
    return std::nullopt;
  }
  if (text.size() < length) {
    return std::nullopt;
  }
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[i]);
    if ((next & 0xC0) != 0x80) {
      return std::nullopt;
    }
    code = (code << 6) | (next & 0x3Fu);
  }
  // Refuses overlong forms, codes past the last one and surrogates. C0 AF gives 0x2F, below the
  // 0x80 where two-byte codes begin, and ED A0 80 gives the surrogate 0xD800.
  if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
    return std::nullopt;
  }
  return code;
}

// How many bytes UTF-8 takes for `code`.
std::size_t Utf8Length(char32_t code) {
  return code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
}

// `utf8` converted to Windows-1251, or the offset in `utf8` of the first character that could
// not be: one the code page has no place for, or a byte that starts no well-formed sequence.
std::variant<std::string, std::size_t> EncodeWindows1251(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t at = 0;
  while (at < utf8.size()) {
    const std::optional<char32_t> code = DecodeUtf8(utf8.substr(at));
    const std::optional<unsigned char> byte =
        code ? questions::UnicodeToWindows1251(*code) : std::nullopt;
    if (!byte) {
      return at;
    }
    out.push_back(static_cast<char>(*byte));
    // The length worked out from the code equals the bytes just decoded only because DecodeUtf8
    // refuses overlong forms; otherwise this step could land inside a sequence.
    at += Utf8Length(*code);
  }
  return out;
}

std::string Hex(unsigned value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*X", digits, value);
  return text;
}

// A newline at the very end adds no empty line, but an empty line in the middle is kept, so
// indexes match the source's line numbers: "a\n\nb\n" gives "a", "" and "b".
std::vector<std::string_view> SplitLines(std::string_view source) {
  std::vector<std::string_view> lines;
  while (!source.empty()) {
    const std::size_t end = source.find('\n');
    std::string_view line = source.substr(0, end);
    if (line.ends_with('\r')) {
      line.remove_suffix(1);
    }
    lines.push_back(line);
    if (end == std::string_view::npos) {
      break;
    }
    source.remove_prefix(end + 1);
  }
  return lines;
}

bool IsBlank(std::string_view line) {
  return line.find_first_not_of(" \t") == std::string_view::npos;
}

SourceError ErrorAt(std::size_t index, std::string what) {
  return {static_cast<int>(index + 1), std::move(what)};
}

class Parser {
 public:
  explicit Parser(std::string_view source) : lines_(SplitLines(source)) {}

  std::variant<std::string, SourceError> Build(std::size_t tail) {
    std::string base;
    std::size_t next = 0;
    // The first line without a '#' ends the comments, even a blank one; a '#' where a later
    // question should start is refused below.
    while (next < lines_.size() && lines_[next].starts_with('#')) {
      ++next;
    }
    for (;;) {
      while (next < lines_.size() && IsBlank(lines_[next])) {
        ++next;
      }
      if (next == lines_.size()) {
        break;
      }
      if (lines_[next].starts_with('#')) {
        return ErrorAt(next, "a comment may stand only before the first question");
      }
      questions::RecordSpec record;
      if (auto error = Block(next, record)) {
        return *std::move(error);
      }
      base += questions::EncodeRecord(record);
      // Block has found all six lines, so `next` can reach lines_.size() but not pass it, which
      // the end test above relies on.
      next += 6;
    }
    if (base.empty()) {
      return ErrorAt(lines_.empty() ? 0 : lines_.size() - 1, "the source holds no question");
    }
    base.append(tail, ' ');
    return base;
  }

 private:
  // Reads the question whose block starts at line `first` into `record`.
  std::optional<SourceError> Block(std::size_t first, questions::RecordSpec& record) {
    // Build has already checked that this line exists and is not blank, so only the lines after it
    // go through Present.
    if (auto error =
            Field(first, lines_[first], "the question", QuestionFieldSize, record.question)) {
      return error;
    }
    for (std::size_t v = 0; v < VariantCount; ++v) {
      const std::size_t at = first + 1 + v;
      const std::string_view prefix = VariantPrefixes[v];
      const std::string variant = "variant " + std::string(1, prefix[0]);
      const std::string expected = "\"" + std::string(prefix) + "\" and " + variant;
      // This must come before lines_[at] is read, as it is what keeps `at` inside the vector.
      if (auto error = Present(at, expected)) {
        return error;
      }
      // The space belongs to the prefix: "C: " is an empty variant, while "C:" is an error.
      if (!lines_[at].starts_with(prefix)) {
        return ErrorAt(at, "expected " + expected);
      }
      if (auto error = Field(at, lines_[at].substr(prefix.size()), variant, VariantFieldSize,
                             record.variants[v])) {
        return error;
      }
    }
    const std::size_t at = first + 1 + VariantCount;
    const std::string expected = "\"= X\", X the letter of the right variant";
    if (auto error = Present(at, expected)) {
      return error;
    }
    if (!lines_[at].starts_with(AnswerPrefix)) {
      return ErrorAt(at, "expected " + expected);
    }
    const std::string_view letter = lines_[at].substr(AnswerPrefix.size());
    // The size is tested first so that letter[0] is not read from an empty view. A trailing space
    // makes the size 2 and is refused.
    if (letter.size() != 1 || letter[0] < 'A' || letter[0] > 'D') {
      return ErrorAt(at,
                     "the right variant must be A, B, C or D, not \"" + std::string(letter) + "\"");
    }
    // Answers count from 1, so 'C' is stored as 3.
    record.answer = static_cast<unsigned char>(letter[0] - 'A' + 1);
    if (at + 1 < lines_.size() && !IsBlank(lines_[at + 1])) {
      return ErrorAt(at + 1, "expected a blank line: a question takes six lines");
    }
    return std::nullopt;
  }

  std::optional<SourceError> Present(std::size_t at, const std::string& expected) const {
    if (at >= lines_.size()) {
      // A block has begun by now, so there is a last line to name.
      return ErrorAt(lines_.size() - 1, "the file ends inside a question; expected " + expected);
    }
    if (IsBlank(lines_[at])) {
      return ErrorAt(at, "expected " + expected + ", found a blank line");
    }
    return std::nullopt;
  }

  std::optional<SourceError> Field(std::size_t at, std::string_view utf8, const std::string& name,
                                   std::size_t size, std::string& into) {
    auto encoded = EncodeWindows1251(utf8);
    if (const auto* failed = std::get_if<std::size_t>(&encoded)) {
      const std::string_view rest = utf8.substr(*failed);
      // EncodeWindows1251 gives one offset for two kinds of failure, and decoding again tells them
      // apart: a character that decodes is merely absent from the code page. The offset is below
      // utf8.size(), so `rest` is not empty.
      if (const std::optional<char32_t> code = DecodeUtf8(rest)) {
        const std::size_t length = Utf8Length(*code);
        return ErrorAt(at, "\"" + std::string(rest.substr(0, length)) + "\" (U+" + Hex(*code, 4) +
                               ") in " + name + " has no Windows-1251 code");
      }
      return ErrorAt(at, name + " is not valid UTF-8 (byte 0x" +
                             Hex(static_cast<unsigned char>(rest[0]), 2) + ")");
    }
    into = std::get<std::string>(std::move(encoded));
    // The limit counts converted bytes: 100 Cyrillic letters fit a field of 100, although they
    // take 200 bytes in UTF-8.
    if (into.size() > size) {
      return ErrorAt(at, name + " takes " + std::to_string(into.size()) +
                             " bytes in Windows-1251; at most " + std::to_string(size) + " fit");
    }
    return std::nullopt;
  }

  std::vector<std::string_view> lines_;
};

}  // namespace

std::variant<std::string, SourceError> BuildBase(std::string_view source, std::size_t tail) {
  // Left in place, the mark would hide a '#' on the first line or count as question text.
  if (source.starts_with(ByteOrderMark)) {
    source.remove_prefix(ByteOrderMark.size());
  }
  return Parser(source).Build(tail);
}

}  // namespace mkbase
