// Runs FindNext or GoToNumber on a small base made from the input, from a start position made
// from the input, and compares what the viewer showed with a reference scan of the base's bytes.
// The input also chooses the kernel that tests the records.
//
// Input, front to back: a flags byte, the record count, the tail length, the start record, the
// records, the tail, the search text, the number text.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "questions/QuestionFile.h"
#include "questions/RecordMatcher.h"
#include "questions/Search.h"
#include "questions/Viewer.h"
#include "testing/Bases.h"
#include "testing/RecordingWindow.h"

namespace questions::fuzz {
namespace {

using Field = ViewerWindow::Field;

// Few letters, so that texts recur across records and searches find them; 0xC0 and 0xE0 are
// Cyrillic A and a.
constexpr char Alphabet[] = {'a', 'b', 'c', ' ', '\0', '\xC0', '\xE0', 'A'};

char TextByte(ByteReader& input) {
  const std::uint8_t b = input.Next();
  return b < 0xC0 ? Alphabet[b % sizeof(Alphabet)] : static_cast<char>(b);
}

// A text of up to `size` bytes at `offset`, padded mostly with spaces, sometimes with another byte.
void PutField(ByteReader& input, std::string& record, std::size_t offset, std::size_t size) {
  const std::size_t length = input.Next() % (size + 1);
  const std::uint8_t pad_choice = input.Next();
  const char pad = pad_choice % 4 == 0 ? Alphabet[pad_choice / 4 % sizeof(Alphabet)] : ' ';
  for (std::size_t i = 0; i < size; ++i) {
    record[offset + i] = i < length ? TextByte(input) : pad;
  }
}

std::string Record(ByteReader& input) {
  std::string record(361, TextByte(input));
  PutField(input, record, 0, 100);
  for (std::size_t v = 0; v < 4; ++v) {
    PutField(input, record, 100 + 20 * v, 20);
  }
  record[180] = static_cast<char>(input.Next());
  return record;
}

std::string SearchText(ByteReader& input, const std::vector<std::string>& records) {
  const std::uint8_t choice = input.Next();
  const std::size_t length = input.Next() % 31;
  if (choice % 2 == 1 && !records.empty()) {
    // A piece of a stored field, padding included, so that matches are common.
    const std::string& record = records[input.Next() % records.size()];
    const std::size_t field = input.Next() % 5;
    const std::size_t offset = field == 0 ? 0 : 100 + 20 * (field - 1);
    const std::size_t size = field == 0 ? 100 : 20;
    const std::size_t start = input.Next() % size;
    return record.substr(offset + start, std::min(length, size - start));
  }
  std::string text;
  for (std::size_t i = 0; i < length; ++i) {
    text += TextByte(input);
  }
  return text;
}

std::string NumberText(ByteReader& input) {
  if (input.Next() % 2 == 0) {
    return std::to_string(static_cast<std::int8_t>(input.Next()) / 8);
  }
  constexpr std::string_view chars = " +-$xX0123456789aF";
  const std::size_t length = input.Next() % 12;
  std::string text;
  for (std::size_t i = 0; i < length; ++i) {
    const std::uint8_t b = input.Next();
    text += b < 0xE0 ? chars[b % chars.size()] : static_cast<char>(b);
  }
  return text;
}

// What a command left behind.
struct Outcome {
  std::vector<std::string> messages;
  std::optional<int> code;
  std::int64_t position = 0;
  std::map<Field, std::string> fields;

  bool operator==(const Outcome&) const = default;
};

struct Case {
  std::string base;
  bool open;
  bool in_questions;
  bool in_variants;
  bool answer_shown;
  std::string text;
  std::string number;
};

void Show(Outcome& after, const Case& c, std::int64_t position) {
  const QuestionTexts texts =
      ReferenceTexts(std::string_view(c.base).substr(static_cast<std::size_t>(position), 361));
  after.position = position;
  after.fields[Field::Question] = texts.Question;
  const Field variants[] = {Field::VariantA, Field::VariantB, Field::VariantC, Field::VariantD};
  for (std::size_t v = 0; v < 4; ++v) {
    after.fields[variants[v]] = texts.Variants[v];
  }
  if (c.answer_shown) {
    after.fields[Field::Answer1] = texts.Answer;
  }
  after.fields[Field::NumL] = std::to_string(position / 361 + 1);
}

bool RecordMatches(const Case& c, std::int64_t position) {
  const QuestionTexts texts =
      ReferenceTexts(std::string_view(c.base).substr(static_cast<std::size_t>(position), 361));
  auto contains = [&](const std::string& field) { return field.find(c.text) != std::string::npos; };
  return (c.in_questions && contains(texts.Question)) ||
         (c.in_variants && std::any_of(texts.Variants.begin(), texts.Variants.end(), contains));
}

Outcome ReferenceFindNext(const Case& c, const Outcome& before) {
  Outcome after = before;
  if (!c.open) {
    after.messages = {std::string(MsgOpenFileFirst)};
    return after;
  }
  const auto length = static_cast<std::int64_t>(c.base.size());
  for (std::int64_t p = before.position + 361;; p += 361) {
    if (length < p + 361) {
      after.messages = {std::string(MsgEndOfFile)};
      return after;
    }
    if (p < 0) {
      after.code = ErrNegativeSeek;
      return after;
    }
    if (RecordMatches(c, p)) {
      Show(after, c, p);
      return after;
    }
  }
}

Outcome ReferenceGoToNumber(const Case& c, const Outcome& before) {
  Outcome after = before;
  if (!c.open) {
    after.messages = {std::string(MsgOpenFileFirst)};
    return after;
  }
  const std::optional<std::int32_t> n = ReferenceQuestionNumber(c.number);
  if (!n) {
    after.messages = {std::string(MsgEnterNumber)};
    return after;
  }
  const std::int64_t offset = (std::int64_t{*n} - 1) * 361;
  after.position = offset;
  if (offset + 361 > static_cast<std::int64_t>(c.base.size())) {
    after.messages = {std::string(MsgNumberTooLarge)};
  } else if (offset < 0) {
    after.code = ErrNegativeSeek;
  } else {
    Show(after, c, offset);
  }
  return after;
}

void Print(const char* who, const Outcome& outcome) {
  std::fprintf(stderr, "%s: position %lld, error %d, messages:", who,
               static_cast<long long>(outcome.position), outcome.code.value_or(0));
  for (const std::string& message : outcome.messages) {
    std::fprintf(stderr, " \"%s\"", message.c_str());
  }
  std::fprintf(stderr, "\n");
}

}  // namespace
}  // namespace questions::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace questions;
  using namespace questions::fuzz;
  ByteReader input(data, size);
  const std::uint8_t flags = input.Next();
  const std::size_t record_count = input.Next() % 9;
  const std::uint8_t tail_choice = input.Next();
  const std::uint8_t start_choice = input.Next();
  // Records -3 to 9, where the bases lie, or any record at all.
  const int near = start_choice % 13;
  const std::int64_t start =
      start_choice >= 0xF0 ? input.NextInt32() : (near <= 9 ? near : 9 - near);

  std::vector<std::string> records;
  for (std::size_t i = 0; i < record_count; ++i) {
    records.push_back(Record(input));
  }
  Case c;
  for (const std::string& record : records) {
    c.base += record;
  }
  const std::size_t tail_length = tail_choice < 0x80 ? 0 : (tail_choice - 0x80u) * 360 / 127;
  for (std::size_t i = 0; i < tail_length; ++i) {
    c.base += TextByte(input);
  }
  c.open = (flags & 1) == 0;
  c.in_questions = (flags & 2) != 0;
  c.in_variants = (flags & 4) != 0;
  const bool go_to_number = (flags & 8) != 0;
  c.answer_shown = (flags & 16) != 0;
  // Where the processor cannot run the kernel asked for, the one selected before stays.
  constexpr MatchKernel kernels[] = {MatchKernel::Avx2, MatchKernel::Sse2, MatchKernel::Scalar};
  SelectMatchKernel(kernels[(flags >> 5) % 3]);
  c.text = SearchText(input, records);
  c.number = NumberText(input);

  testkit::WriteFile(ScratchBasePath(), c.base);
  testkit::RecordingWindow window;
  ViewerState viewer(window);
  viewer.FormCreate();
  if (c.open) {
    window.chooser_answers.push_back(ScratchBasePath());
    viewer.FileOpen();
  }
  if (c.answer_shown) {
    viewer.ShowAnswersClick();
  }
  try {
    viewer.ShowQuestion(start * 361);
  } catch (const EInOutError&) {
  }
  window.TakeMessages();

  const Outcome before{{}, std::nullopt, viewer.CurrentPos(), window.fields};
  const Outcome expected =
      go_to_number ? ReferenceGoToNumber(c, before) : ReferenceFindNext(c, before);
  Outcome actual;
  try {
    if (go_to_number) {
      GoToNumber(viewer, c.number);
    } else {
      FindNext(viewer, c.text, c.in_questions, c.in_variants);
    }
  } catch (const EInOutError& e) {
    actual.code = e.Code();
  }
  actual.messages = window.TakeMessages();
  actual.position = viewer.CurrentPos();
  actual.fields = window.fields;

  if (!(actual == expected)) {
    std::fprintf(stderr,
                 "%s over %zu bytes from position %lld; text of %zu bytes, in questions %d, in "
                 "variants %d; number text of %zu bytes\n",
                 go_to_number ? "GoToNumber" : "FindNext", c.base.size(),
                 static_cast<long long>(before.position), c.text.size(), c.in_questions,
                 c.in_variants, c.number.size());
    Print("library", actual);
    Print("reference", expected);
    if (actual.fields != expected.fields) {
      std::fprintf(stderr, "the fields shown differ\n");
    }
    Require(false, "the command agrees with the reference scan");
  }
  return 0;
}
