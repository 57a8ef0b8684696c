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
// processor's cache while it is scanned.
constexpr std::int64_t ScanBlockRecords = 726;

}  // namespace

bool FieldContains(std::string_view field, std::string_view text) {
  return field.find(text) != std::string_view::npos;
}

void FindNext(ViewerState& viewer, std::string_view text, bool in_questions, bool in_variants) {
  if (viewer.NoFileOpen()) {
    viewer.Window().ShowMessage(MsgOpenFileFirst);
    return;
  }
  std::int64_t p = viewer.CurrentPos() + QuestionRecordSize;
  if (!CanMatch(text, in_questions, in_variants)) {
    // No record can match, so the scan would only read its way to the end of the file; of those
    // reads only the first can fail on a file that stays as it is: one before its start.
    if (viewer.QuestionFileSize() >= p + QuestionRecordSize) {
      viewer.File().Seek(p);
    }
    viewer.Window().ShowMessage(MsgEndOfFile);
    return;
  }
  QuestionFile& file = viewer.File();
  const RecordMatcher matcher(text, in_questions, in_variants);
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
    if (auto match = matcher.FirstMatch(std::span<const char>(block.data(), got))) {
      viewer.ShowQuestion(p + static_cast<std::int64_t>(*match) * QuestionRecordSize);
      return;
    }
    if (complete == 0) {
      // The file was cut short after its length was asked. A record whose read part survived is
      // still tested, as a record-by-record reader would; with less than that, the read failed.
      if (got < RecordReadSize) {
        throw EInOutError(ErrReadBeyondEnd);
      }
      if (matcher.FirstMatch(std::span<const char>(block.data(), QuestionRecordSize))) {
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
