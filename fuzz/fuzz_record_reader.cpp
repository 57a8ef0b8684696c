// Reads one record with GetQ from arbitrary file contents at an offset taken from the input, and
// decodes a prefix of arbitrary length with DecodeRecordPrefix.
//
// Input: a mode byte and four bytes that choose the offset, two bytes that choose the prefix
// length, then the file's contents.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "questions/QuestionFile.h"
#include "questions/Viewer.h"
#include "testing/Bases.h"
#include "testing/RecordingWindow.h"

namespace questions::fuzz {
namespace {

// Raw values alone would almost never land on a record; the modes aim at whole records on either
// side of the start, at any byte near the file, and at the neighbourhood of the last record.
std::int64_t PickOffset(std::uint8_t mode, std::int32_t value, std::int64_t length) {
  switch (mode % 4) {
    case 0:
      return value;
    case 1:
      // Only the low byte of `value` counts, read as signed: 0xFF gives -1, the record just before
      // the start.
      return static_cast<std::int8_t>(value) * QuestionRecordSize;
    case 2:
      // The unsigned cast keeps the remainder from being negative, so the result runs from one
      // record before the start to one byte short of a record past the end.
      return static_cast<std::int64_t>(
                 static_cast<std::uint32_t>(value) %
                 static_cast<std::uint64_t>(length + 2 * QuestionRecordSize)) -
             QuestionRecordSize;
    default:
      // A low byte of 0 gives the last offset where a whole record fits; 1 already runs past the
      // end.
      return length - QuestionRecordSize + static_cast<std::int8_t>(value);
  }
}

// No text here is empty, so a field left alone can be told from one that was cleared.
QuestionTexts TextsBefore() {
  QuestionTexts texts;
  texts.Question = "question before";
  texts.Variants = {"A before", "B before", "C before", "D before"};
  texts.Answer = "?";
  return texts;
}

void CheckPrefix(std::string_view bytes) {
  QuestionTexts texts = TextsBefore();
  DecodeRecordPrefix(std::span<const char>(bytes.data(), bytes.size()), texts);

  // 181 is 100 bytes of question, four variants of 20 and the answer byte; anything after that
  // must not affect the texts.
  const std::string_view read = bytes.substr(0, std::min<std::size_t>(bytes.size(), 181));
  std::string_view question = read.substr(0, 100);
  // Trailing spaces go only from a complete question: a prefix of "ab  " keeps both spaces.
  if (read.size() >= 100) {
    while (!question.empty() && question.back() == ' ') {
      question.remove_suffix(1);
    }
  }
  Require(texts.Question == question, "DecodeRecordPrefix: question");
  for (std::size_t v = 0; v < 4; ++v) {
    const std::size_t offset = 100 + 20 * v;
    // The size test keeps substr from throwing when the prefix ends before this variant. With 110
    // bytes, variant A gets 10 and the other three become empty rather than keeping their earlier
    // text.
    const std::string_view variant = read.size() <= offset ? "" : read.substr(offset, 20);
    Require(texts.Variants[v] == variant, "DecodeRecordPrefix: variant");
  }
  // Without byte 180 the earlier answer stays.
  const std::string answer = read.size() > 180 ? ReferenceTexts(read).Answer : TextsBefore().Answer;
  Require(texts.Answer == answer, "DecodeRecordPrefix: answer");
}

void CheckGetQ(std::int64_t offset, std::string_view file) {
  WriteScratchBase(file);
  testkit::RecordingWindow window;
  ViewerState viewer(window);
  viewer.FormCreate();
  window.chooser_answers.push_back(ScratchBasePath());
  viewer.FileOpen();
  // Drops whatever opening the file reported, so that the messages taken later come from GetQ
  // alone.
  window.TakeMessages();

  QuestionTexts texts = TextsBefore();
  std::optional<int> code;
  try {
    viewer.GetQ(offset, texts);
  } catch (const EInOutError& e) {
    Require(!e.SystemError(), "GetQ: no failure of the system");
    code = e.FileLayerCode();
  }
  const std::vector<std::string> messages = window.TakeMessages();
  const auto length = static_cast<std::int64_t>(file.size());

  // This test comes before the one for negative offsets because an offset can meet both: with an
  // empty file, -1 counts as past the end, while minus one whole record ends exactly at 0 and is a
  // negative seek.
  if (offset + QuestionRecordSize > length) {
    Require(!code, "GetQ past the end: no error");
    Require(messages == std::vector<std::string>{std::string(MsgGetQEndOfFile)},
            "GetQ past the end: the end-of-file message, once");
    const QuestionTexts before = TextsBefore();
    Require(texts.Question == before.Question && texts.Variants == before.Variants &&
                texts.Answer == before.Answer,
            "GetQ past the end: texts unchanged");
  } else if (offset < 0) {
    Require(code == ErrNegativeSeek, "GetQ at a negative offset: error 131");
    Require(messages.empty(), "GetQ at a negative offset: no message");
    // Unlike the past-the-end case, the question and variants are cleared before the error
    // arrives, and only the answer survives.
    Require(texts.Question.empty() && std::all_of(texts.Variants.begin(), texts.Variants.end(),
                                                  [](const std::string& v) { return v.empty(); }),
            "GetQ at a negative offset: texts emptied");
    Require(texts.Answer == TextsBefore().Answer, "GetQ at a negative offset: answer kept");
  } else {
    Require(!code, "GetQ within the file: no error");
    Require(messages.empty(), "GetQ within the file: no message");
    const QuestionTexts expected =
        ReferenceTexts(file.substr(static_cast<std::size_t>(offset), RecordReadSize));
    Require(texts.Question == expected.Question, "GetQ within the file: question");
    Require(texts.Variants == expected.Variants, "GetQ within the file: variants");
    Require(texts.Answer == expected.Answer, "GetQ within the file: answer");
  }
}

}  // namespace
}  // namespace questions::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace questions::fuzz;
  ByteReader input(data, size);
  const std::uint8_t mode = input.Next();
  const std::int32_t value = input.NextInt32();
  const std::size_t low = input.Next();
  // `low` has its own statement because the operands of | have no fixed order, and two reads in
  // one expression could swap the bytes. Bytes 0x2C and 0x01 give 300; the range 0 to 399 reaches
  // well past the 181 bytes that are decoded.
  const std::size_t prefix = (low | std::size_t{input.Next()} << 8) % 400;
  const std::string_view file = input.Rest();

  CheckPrefix(file.substr(0, prefix));
  // The length is that of the contents after the seven leading bytes. An empty input gives offset
  // 0 in an empty file, which takes the past-the-end branch.
  CheckGetQ(PickOffset(mode, value, static_cast<std::int64_t>(file.size())), file);
  return 0;
}
