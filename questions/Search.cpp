#include "questions/Search.h"

#include <algorithm>
#include <limits>
#include <span>
#include <vector>

#include "questions/QuestionFile.h"
#include "questions/RecordMatcher.h"
#include "questions/Viewer.h"

namespace questions {

namespace {

// Records read by one block of the scan: about 256 KiB, the fastest of the sizes from 16 KiB up,
// as every block costs a length query and a read call, and still small enough to stay in the
// processor's cache while it is scanned. The search's fuzz target builds this file with blocks of
// a few records (fuzz/CMakeLists.txt), so that its small bases cross from block to block.
#ifdef QUESTIONS_SCAN_BLOCK_RECORDS
constexpr std::int64_t ScanBlockRecords = QUESTIONS_SCAN_BLOCK_RECORDS;
#else
constexpr std::int64_t ScanBlockRecords = 726;
#endif
static_assert(ScanBlockRecords > 0);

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

bool FieldContains(std::string_view field, std::string_view text) {
  return field.find(text) != std::string_view::npos;
}

void ViewerState::FindNext(std::string_view text, bool in_questions, bool in_variants) {
  if (no_file_open_) {
    window_.ShowMessage(MsgOpenFileFirst);
    return;
  }
  // The file is read even when no record can match: read record by record, a bad spot ahead
  // would end the search all the same.
  std::int64_t p = current_pos_ + QuestionRecordSize;
  const RecordMatcher matcher(text, in_questions, in_variants);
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
      if (const std::optional<std::size_t> match = matcher.FirstMatch(block)) {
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
