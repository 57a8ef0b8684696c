#include "Search.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

#include "QuestionFile.h"
#include "Viewer.h"

namespace questions {

namespace {

// Records read by one block of the scan: about 256 KiB, the size at which reading from the page
// cache stops getting faster.
constexpr std::int64_t ScanBlockRecords = 726;

constexpr std::size_t VariantsEnd = VariantFieldOffset + VariantCount * VariantFieldSize;

// The first position at or after `from` where `needle` starts in `haystack`, or npos.
std::size_t FindBytes(std::string_view haystack, std::string_view needle, std::size_t from) {
  if (from > haystack.size() || haystack.size() - from < needle.size()) {
    return std::string_view::npos;
  }
#if defined(__GLIBC__) || defined(__APPLE__)
  const void* hit =
      ::memmem(haystack.data() + from, haystack.size() - from, needle.data(), needle.size());
  return hit == nullptr ? std::string_view::npos
                        : static_cast<std::size_t>(static_cast<const char*>(hit) - haystack.data());
#else
  const auto it = std::search(haystack.begin() + from, haystack.end(),
                              std::boyer_moore_horspool_searcher(needle.begin(), needle.end()));
  return it == haystack.end() ? std::string_view::npos
                              : static_cast<std::size_t>(it - haystack.begin());
#endif
}

// Whether `text` can be contained in any field the options test.
bool CanMatch(std::string_view text, bool in_questions, bool in_variants) {
  return (in_questions && text.size() <= QuestionFieldSize) ||
         (in_variants && text.size() <= VariantFieldSize);
}

// The record at `record` (at least RecordReadSize bytes) tested field by field.
bool RecordMatches(const char* record, std::string_view text, bool in_questions,
                   bool in_variants) {
  if (in_questions &&
      FieldContains(std::string_view(record + QuestionFieldOffset, TrimmedQuestionLength(record)),
                    text)) {
    return true;
  }
  if (in_variants) {
    for (std::size_t v = 0; v < VariantCount; ++v) {
      if (FieldContains(
              std::string_view(record + VariantFieldOffset + v * VariantFieldSize, VariantFieldSize),
              text)) {
        return true;
      }
    }
  }
  return false;
}

}  // namespace

bool FieldContains(std::string_view field, std::string_view text) {
  return field.find(text) != std::string_view::npos;
}

std::optional<std::size_t> FirstMatchingRecord(std::span<const char> records, std::string_view text,
                                               bool in_questions, bool in_variants) {
  const std::size_t record_count = records.size() / QuestionRecordSize;
  if (record_count == 0 || !CanMatch(text, in_questions, in_variants)) {
    return std::nullopt;
  }
  if (text.empty()) {
    return 0;
  }
  // One search over the whole block finds candidates quickly; a candidate counts only when it lies
  // wholly inside a tested field, and a candidate that does not sends the search on to the next
  // tested field, since no later start in the same field can fit either.
  const std::string_view block(records.data(), record_count * QuestionRecordSize);
  const std::size_t first_tested = in_questions ? QuestionFieldOffset : VariantFieldOffset;
  std::size_t from = first_tested;
  while (true) {
    const std::size_t hit = FindBytes(block, text, from);
    if (hit == std::string_view::npos) {
      return std::nullopt;
    }
    const std::size_t index = hit / QuestionRecordSize;
    const std::size_t base = index * QuestionRecordSize;
    const std::size_t at = hit - base;
    const std::size_t next_record = base + QuestionRecordSize + first_tested;
    if (at < QuestionFieldOffset + QuestionFieldSize) {
      if (!in_questions) {
        from = base + VariantFieldOffset;
      } else if (at + text.size() <= TrimmedQuestionLength(block.data() + base)) {
        return index;
      } else {
        from = in_variants ? base + VariantFieldOffset : next_record;
      }
    } else if (at < VariantsEnd && in_variants) {
      const std::size_t field_end =
          VariantFieldOffset + ((at - VariantFieldOffset) / VariantFieldSize + 1) * VariantFieldSize;
      if (at + text.size() <= field_end) {
        return index;
      }
      from = field_end < VariantsEnd ? base + field_end : next_record;
    } else {
      from = next_record;
    }
  }
}

void FindNext(ViewerState& viewer, std::string_view text, bool in_questions, bool in_variants) {
  if (viewer.NoFileOpen()) {
    viewer.Window().ShowMessage(MsgOpenFileFirst);
    return;
  }
  std::int64_t p = viewer.CurrentPos() + QuestionRecordSize;
  if (!CanMatch(text, in_questions, in_variants)) {
    // No record can match: the scan would end at the end of the file whatever it read.
    viewer.QuestionFileSize();
    viewer.Window().ShowMessage(MsgEndOfFile);
    return;
  }
  QuestionFile& file = viewer.File();
  std::vector<char> block;
  while (true) {
    const std::int64_t length = viewer.QuestionFileSize();
    if (length < p + QuestionRecordSize) {
      viewer.Window().ShowMessage(MsgEndOfFile);
      return;
    }
    const std::int64_t count = std::min(ScanBlockRecords, (length - p) / QuestionRecordSize);
    block.resize(static_cast<std::size_t>(count * QuestionRecordSize));
    file.Seek(p);
    const std::size_t got = file.Read(block);
    const std::size_t complete = got / QuestionRecordSize;
    if (auto match = FirstMatchingRecord(std::span<const char>(block.data(), got), text,
                                         in_questions, in_variants)) {
      viewer.ShowQuestion(p + static_cast<std::int64_t>(*match) * QuestionRecordSize);
      return;
    }
    if (complete == 0) {
      // The file was cut short after its length was asked. A record whose read part survived is
      // still tested, as a record-by-record reader would; with less than that, the read failed.
      if (got < RecordReadSize) {
        throw EInOutError(ErrReadBeyondEnd);
      }
      if (RecordMatches(block.data(), text, in_questions, in_variants)) {
        viewer.ShowQuestion(p);
        return;
      }
      p += QuestionRecordSize;
      continue;
    }
    // When the file was cut short, the next length query tells whether the rest is still there.
    p += static_cast<std::int64_t>(complete) * QuestionRecordSize;
  }
}

std::optional<std::int32_t> ParseQuestionNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') {
    ++i;
  }
  std::string_view rest = text.substr(i);
  auto hex_prefix = [&]() -> std::size_t {
    if (!rest.empty() && (rest[0] == '$' || rest[0] == 'x' || rest[0] == 'X')) {
      return 1;
    }
    if (rest.size() >= 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X')) {
      return 2;
    }
    return 0;
  };
  if (const std::size_t prefix = hex_prefix(); prefix > 0) {
    std::string_view digits = rest.substr(prefix);
    if (digits.empty()) {
      return std::nullopt;
    }
    std::uint32_t value = 0;
    int significant = 0;
    for (char c : digits) {
      int digit;
      if (c >= '0' && c <= '9') {
        digit = c - '0';
      } else if (c >= 'a' && c <= 'f') {
        digit = c - 'a' + 10;
      } else if (c >= 'A' && c <= 'F') {
        digit = c - 'A' + 10;
      } else {
        return std::nullopt;
      }
      if (significant > 0 || digit != 0) {
        if (++significant > 8) {
          return std::nullopt;
        }
      }
      value = value << 4 | static_cast<std::uint32_t>(digit);
    }
    return static_cast<std::int32_t>(value);
  }
  bool negative = false;
  if (!rest.empty() && (rest[0] == '+' || rest[0] == '-')) {
    negative = rest[0] == '-';
    rest.remove_prefix(1);
  }
  if (rest.empty()) {
    return std::nullopt;
  }
  const std::int64_t limit =
      negative ? -static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::min())
               : std::numeric_limits<std::int32_t>::max();
  std::int64_t value = 0;
  for (char c : rest) {
    if (c < '0' || c > '9') {
      return std::nullopt;
    }
    value = value * 10 + (c - '0');
    if (value > limit) {
      return std::nullopt;
    }
  }
  return static_cast<std::int32_t>(negative ? -value : value);
}

void GoToNumber(ViewerState& viewer, std::string_view number_text) {
  if (viewer.NoFileOpen()) {
    viewer.Window().ShowMessage(MsgOpenFileFirst);
    return;
  }
  const std::optional<std::int32_t> number = ParseQuestionNumber(number_text);
  if (!number) {
    viewer.Window().ShowMessage(MsgEnterNumber);
    return;
  }
  viewer.ShowQuestion((static_cast<std::int64_t>(*number) - 1) * QuestionRecordSize);
}

}  // namespace questions
