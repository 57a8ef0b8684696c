#include "questions/Search.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "questions/QuestionFile.h"
#include "questions/Viewer.h"

namespace questions {

namespace {

// Records read by one block of the scan: about 256 KiB, the size at which reading from the page
// cache stops getting faster.
constexpr std::int64_t ScanBlockRecords = 726;

constexpr std::size_t VariantsEnd = VariantFieldOffset + VariantCount * VariantFieldSize;

// Whether `text` can be contained in any field the options test.
bool CanMatch(std::string_view text, bool in_questions, bool in_variants) {
  return (in_questions && text.size() <= QuestionFieldSize) ||
         (in_variants && text.size() <= VariantFieldSize);
}

constexpr std::size_t Lanes = 16;
constexpr std::size_t Windows = (VariantsEnd + Lanes - 1) / Lanes;

// Bit i is set where a[i] == first and b[i] == last, for i in 0..15.
inline std::uint32_t PairMask(const char* a, const char* b, char first, char last) {
#if defined(__SSE2__)
  const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a));
  const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
  const __m128i both = _mm_and_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8(first)),
                                     _mm_cmpeq_epi8(y, _mm_set1_epi8(last)));
  return static_cast<std::uint32_t>(_mm_movemask_epi8(both));
#else
  std::uint32_t mask = 0;
  for (std::size_t i = 0; i < Lanes; ++i) {
    mask |= static_cast<std::uint32_t>(a[i] == first && b[i] == last) << i;
  }
  return mask;
#endif
}

// Tests records for a non-empty text that fits a tested field. Only the bytes where a match may
// start are looked at: for each 16 of them, one comparison of the text's first and last bytes
// picks the candidates, and only those are compared in full.
class RecordMatcher {
 public:
  RecordMatcher(std::string_view text, bool in_questions, bool in_variants)
      : text_(text), first_(text.front()), last_(text.back()) {
    auto allow = [this](std::size_t from, std::size_t to) {  // starts from..to inclusive
      for (std::size_t start = from; start <= to; ++start) {
        starts_[start / Lanes] |= static_cast<std::uint16_t>(1u << (start % Lanes));
      }
    };
    if (in_questions && text.size() <= QuestionFieldSize) {
      allow(QuestionFieldOffset, QuestionFieldOffset + QuestionFieldSize - text.size());
    }
    if (in_variants && text.size() <= VariantFieldSize) {
      for (std::size_t v = 0; v < VariantCount; ++v) {
        const std::size_t offset = VariantFieldOffset + v * VariantFieldSize;
        allow(offset, offset + VariantFieldSize - text.size());
      }
    }
  }

  // `record` points at RecordReadSize bytes that are followed by at least the rest of a record.
  bool Matches(const char* record) const {
    for (std::size_t w = 0; w < Windows; ++w) {
      std::uint32_t candidates = starts_[w];
      if (candidates == 0) {
        continue;
      }
      const char* at = record + w * Lanes;
      candidates &= PairMask(at, at + text_.size() - 1, first_, last_);
      while (candidates != 0) {
        const std::size_t start =
            w * Lanes + static_cast<std::size_t>(std::countr_zero(candidates));
        candidates &= candidates - 1;
        if (std::memcmp(record + start, text_.data(), text_.size()) != 0) {
          continue;
        }
        // A question's trailing spaces are not part of it.
        if (start < QuestionFieldOffset + QuestionFieldSize &&
            start + text_.size() > TrimmedQuestionLength(record + QuestionFieldOffset)) {
          continue;
        }
        return true;
      }
    }
    return false;
  }

 private:
  std::string_view text_;
  char first_;
  char last_;
  std::array<std::uint16_t, Windows> starts_{};
};

// The 16-byte loads of the last window reach this far into a record, which a record covers.
static_assert((Windows - 1) * Lanes + QuestionFieldSize - 1 + Lanes <= QuestionRecordSize);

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
  const RecordMatcher matcher(text, in_questions, in_variants);
  for (std::size_t i = 0; i < record_count; ++i) {
    if (matcher.Matches(records.data() + i * QuestionRecordSize)) {
      return i;
    }
  }
  return std::nullopt;
}

namespace {

// The match test on the decoded texts of one record, as the record reader gives them.
bool TextsContain(const QuestionTexts& texts, std::string_view text, bool in_questions,
                  bool in_variants) {
  if (in_questions && FieldContains(texts.Question, text)) {
    return true;
  }
  return in_variants &&
         std::any_of(texts.Variants.begin(), texts.Variants.end(),
                     [text](const std::string& variant) { return FieldContains(variant, text); });
}

}  // namespace

void ViewerState::FindNext(std::string_view text, bool in_questions, bool in_variants) {
  if (no_file_open_) {
    window_.ShowMessage(MsgOpenFileFirst);
    return;
  }
  // The file is read even when no record can match: read record by record, a bad spot ahead
  // would end the search all the same.
  std::int64_t p = current_pos_ + QuestionRecordSize;
  std::vector<char> block;
  while (true) {
    const std::int64_t length = QuestionFileSize();
    if (length < p + QuestionRecordSize) {
      window_.ShowMessage(MsgEndOfFile);
      return;
    }
    const std::int64_t count = std::min(ScanBlockRecords, (length - p) / QuestionRecordSize);
    block.resize(static_cast<std::size_t>(count * QuestionRecordSize));
    question_file_.Seek(p);
    std::size_t got = 0;
    try {
      got = question_file_.Read(block);
    } catch (const EInOutError&) {
      // Which record the failure belongs to, and whether a match comes before it, is for the
      // record-by-record scan below to find out.
    }
    if (got == block.size()) {
      if (const std::optional<std::size_t> match =
              FirstMatchingRecord(block, text, in_questions, in_variants)) {
        ShowQuestion(p + static_cast<std::int64_t>(*match) * QuestionRecordSize);
        return;
      }
    } else if (FindRecordByRecord(p, count, text, in_questions, in_variants)) {
      return;
    }
    p += count * QuestionRecordSize;
  }
}

bool ViewerState::FindRecordByRecord(std::int64_t first, std::int64_t count, std::string_view text,
                                     bool in_questions, bool in_variants) {
  QuestionTexts texts;
  for (std::int64_t p = first; p < first + count * QuestionRecordSize; p += QuestionRecordSize) {
    if (QuestionFileSize() < p + QuestionRecordSize) {
      window_.ShowMessage(MsgEndOfFile);
      return true;
    }
    GetQ(p, texts);
    if (TextsContain(texts, text, in_questions, in_variants)) {
      ShowQuestion(p);
      return true;
    }
  }
  return false;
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

void ViewerState::GoToNumber(std::string_view number_text) {
  if (no_file_open_) {
    window_.ShowMessage(MsgOpenFileFirst);
    return;
  }
  const std::optional<std::int32_t> number = ParseQuestionNumber(number_text);
  if (!number) {
    window_.ShowMessage(MsgEnterNumber);
    return;
  }
  ShowQuestion((static_cast<std::int64_t>(*number) - 1) * QuestionRecordSize);
}

}  // namespace questions
