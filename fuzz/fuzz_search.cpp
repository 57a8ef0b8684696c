// Runs FindNext or GoToNumber on a small base made from the input, from a start position made
// from the input, on a disk that may fail, and compares what the viewer showed with a reference
// scan of the base's bytes that reads record by record.
//
// This target's search reads blocks of QUESTIONS_SCAN_BLOCK_RECORDS records (fuzz/CMakeLists.txt)
// rather than the program's 256 KiB, so that these bases of a few records cross block seams.
//
// Input, front to back: a flags byte, the record count (which also chooses the kernel), the tail
// length, the start record, the records, with flag 32 the number of filler records before them, the
// tail, the search text, the number text, the faults. An input that ends early reads as zeros: no
// filler, no faults.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "questions/QuestionFile.h"
#include "questions/RecordMatcher.h"
#include "questions/Search.h"
#include "questions/Viewer.h"
#include "testing/Bases.h"
#include "testing/FaultyFileSystem.h"
#include "testing/RecordingWindow.h"

namespace questions::fuzz {
namespace {

using Field = ViewerWindow::Field;

// The records of one block of the search's reads in this target.
constexpr std::int64_t BlockRecords = QUESTIONS_SCAN_BLOCK_RECORDS;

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
  for (std::size_t i = 0; i < length; ++i) {
    record[offset + i] = TextByte(input);
  }
  record.replace(offset + length, size - length, size - length, pad);
}

// Appends one record to `records`.
void AddRecord(ByteReader& input, std::string& records) {
  const std::size_t at = records.size();
  records.append(361, TextByte(input));
  PutField(input, records, at, 100);
  for (std::size_t v = 0; v < 4; ++v) {
    PutField(input, records, at + 100 + 20 * v, 20);
  }
  records[at + 180] = static_cast<char>(input.Next());
}

// `records`: the input's records, back to back.
std::string SearchText(ByteReader& input, std::string_view records) {
  const std::uint8_t choice = input.Next();
  const std::size_t length = input.Next() % 31;
  if (choice % 2 == 1 && !records.empty()) {
    // A piece of a stored field, padding included, so that matches are common.
    const std::string_view record =
        records.substr(input.Next() % (records.size() / 361) * 361, 361);
    const std::size_t field = input.Next() % 5;
    const std::size_t offset = field == 0 ? 0 : 100 + 20 * (field - 1);
    const std::size_t size = field == 0 ? 100 : 20;
    const std::size_t start = input.Next() % size;
    return std::string(record.substr(offset + start, std::min(length, size - start)));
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
  std::optional<int> file_layer_code;
  std::optional<int> system_error;
  std::int64_t position = 0;
  std::map<Field, std::string> fields;

  bool operator==(const Outcome&) const = default;
};

// How the disk fails while the command runs, in the terms of testkit::FaultyFileSystem.
struct Faults {
  std::vector<testkit::BadSpot> bad_spots;
  std::int64_t readable = -1;  // reads end here; -1: they do not
  int fstat_error = 0;         // every length query fails with it
};

struct Case {
  std::string base;
  bool open;
  bool in_questions;
  bool in_variants;
  bool answer_shown;
  std::string text;
  std::string number;
  Faults faults;
};

// How reading the 181 bytes of the record at `position` ends, as the record reader would meet the
// faults front to back: a byte beyond the cut ends the read short (code 100), a bad byte fails it
// with its error.
void ReadRecord(Outcome& after, const Case& c, std::int64_t position) {
  const std::int64_t end = position + 181;
  std::int64_t problem = end;
  int error = 0;
  if (c.faults.readable >= 0 && c.faults.readable < end) {
    problem = std::max(c.faults.readable, position);
  }
  for (const testkit::BadSpot& spot : c.faults.bad_spots) {
    if (spot.from < end && spot.to > position &&
        std::max<std::int64_t>(spot.from, position) < problem) {
      problem = std::max<std::int64_t>(spot.from, position);
      error = spot.error;
    }
  }
  if (problem == end) {
    return;
  }
  if (error == 0) {
    after.file_layer_code = ErrReadBeyondEnd;
  } else {
    after.system_error = error;
  }
}

bool Failed(const Outcome& outcome) {
  return outcome.file_layer_code || outcome.system_error;
}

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
  const ReferenceFields fields =
      ReferenceFieldsOf(std::string_view(c.base).substr(static_cast<std::size_t>(position), 361));
  auto contains = [&](std::string_view field) { return field.find(c.text) != field.npos; };
  return (c.in_questions && contains(fields.question)) ||
         (c.in_variants && std::any_of(fields.variants.begin(), fields.variants.end(), contains));
}

// What FindNext must leave, worked out from `after`, what the viewer showed before it.
Outcome ReferenceFindNext(const Case& c, Outcome after) {
  if (!c.open) {
    after.messages = {std::string(MsgOpenFileFirst)};
    return after;
  }
  const auto length = static_cast<std::int64_t>(c.base.size());
  for (std::int64_t p = after.position + 361;; p += 361) {
    if (c.faults.fstat_error != 0) {
      after.system_error = c.faults.fstat_error;
      return after;
    }
    if (length < p + 361) {
      after.messages = {std::string(MsgEndOfFile)};
      return after;
    }
    if (p < 0) {
      after.file_layer_code = ErrNegativeSeek;
      return after;
    }
    ReadRecord(after, c, p);
    if (Failed(after)) {
      return after;
    }
    if (RecordMatches(c, p)) {
      Show(after, c, p);
      return after;
    }
  }
}

// The same for GoToNumber.
Outcome ReferenceGoToNumber(const Case& c, Outcome after) {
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
  if (c.faults.fstat_error != 0) {
    after.system_error = c.faults.fstat_error;
  } else if (offset + 361 > static_cast<std::int64_t>(c.base.size())) {
    after.messages = {std::string(MsgNumberTooLarge)};
  } else if (offset < 0) {
    after.file_layer_code = ErrNegativeSeek;
  } else if (ReadRecord(after, c, offset); !Failed(after)) {
    Show(after, c, offset);
  }
  return after;
}

void Print(const char* who, const Outcome& outcome) {
  std::fprintf(stderr, "%s: position %lld, file layer code %d, system error %d, messages:", who,
               static_cast<long long>(outcome.position), outcome.file_layer_code.value_or(0),
               outcome.system_error.value_or(0));
  for (const std::string& message : outcome.messages) {
    std::fprintf(stderr, " \"%s\"", message.c_str());
  }
  std::fprintf(stderr, "\n");
}

// A byte offset near the record `record`: any byte of it, or one of the first bytes after it.
std::int64_t NearRecord(ByteReader& input, std::int64_t record) {
  const std::int64_t low = input.Next();
  const std::int64_t within = (low | std::int64_t{input.Next()} << 8) % 400;
  return record * 361 + within;
}

// The faults, from the input's last bytes. `first` and `count` are the records where they may lie.
Faults ReadFaults(ByteReader& input, std::int64_t first, std::int64_t count) {
  constexpr int Errors[] = {EIO, ESTALE, ETIMEDOUT, ENOTCONN};
  Faults faults;
  const std::uint8_t kind = input.Next();
  const int spots = (kind & 1) + ((kind & 2) >> 1);
  for (int i = 0; i < spots; ++i) {
    const std::int64_t from = NearRecord(input, first + input.Next() % (count + 1));
    const std::int64_t size = input.Next() % 40 + 1;
    faults.bad_spots.push_back({from, from + size, Errors[input.Next() % 4]});
  }
  if ((kind & 4) != 0) {
    faults.readable = NearRecord(input, first + input.Next() % (count + 1));
  }
  if ((kind & 0x38) == 0x38) {
    faults.fstat_error = Errors[input.Next() % 4];
  }
  return faults;
}

}  // namespace
}  // namespace questions::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace questions;
  using namespace questions::fuzz;
  ByteReader input(data, size);
  const std::uint8_t flags = input.Next();
  // The record count byte also chooses the kernel that tests the records.
  const std::uint8_t count_choice = input.Next();
  const std::size_t record_count = count_choice % 9;
  const std::uint8_t tail_choice = input.Next();
  const std::uint8_t start_choice = input.Next();
  // Records -3 to 9, where the bases lie, or any record at all.
  const int near = start_choice % 13;
  const std::int64_t start =
      start_choice >= 0xF0 ? input.NextInt32() : (near <= 9 ? near : 9 - near);

  std::string records;
  records.reserve(record_count * 361);
  for (std::size_t i = 0; i < record_count; ++i) {
    AddRecord(input, records);
  }
  Case c;
  // With flag 32 the records follow fewer than three blocks' worth of records that no search text
  // can match (the alphabet has no byte 1), so that the scan may cross one or two blocks before it
  // reaches them, and they begin anywhere in a block.
  std::int64_t filler = 0;
  if ((flags & 32) != 0) {
    filler = input.Next() % (3 * BlockRecords);
  }
  c.base.reserve(static_cast<std::size_t>(filler * 361) + records.size() + 360);
  c.base.assign(static_cast<std::size_t>(filler * 361), '\x01');
  c.base += records;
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
  SelectMatchKernel(kernels[count_choice / 9 % 3]);
  c.text = SearchText(input, records);
  c.number = NumberText(input);
  // Faults lie among the input's records and the last few records before them.
  const std::int64_t first_faulty = std::max<std::int64_t>(filler - 4, 0);
  c.faults = ReadFaults(input, first_faulty,
                        filler + static_cast<std::int64_t>(record_count) - first_faulty);

  WriteScratchBase(c.base);
  testkit::RecordingWindow window;
  testkit::FaultyFileSystem disk;
  ViewerState viewer(window, disk);
  viewer.FormCreate();
  if (c.open) {
    window.chooser_answers.push_back(ScratchBasePath());
    viewer.FileOpen();
  }
  if (c.answer_shown) {
    viewer.ShowAnswersClick();
  }
  try {
    viewer.ShowQuestion((start + ((flags & 64) != 0 ? filler : 0)) * 361);
  } catch (const EInOutError&) {
  }
  window.TakeMessages();
  disk.bad_spots = c.faults.bad_spots;
  disk.readable = c.faults.readable;
  disk.fstat_error = c.faults.fstat_error;

  const std::int64_t start_position = viewer.CurrentPos();
  Outcome before{{}, std::nullopt, std::nullopt, start_position, window.fields};
  const Outcome expected = go_to_number ? ReferenceGoToNumber(c, std::move(before))
                                        : ReferenceFindNext(c, std::move(before));
  Outcome actual;
  try {
    if (go_to_number) {
      viewer.GoToNumber(c.number);
    } else {
      viewer.FindNext(c.text, c.in_questions, c.in_variants);
    }
  } catch (const EInOutError& e) {
    actual.file_layer_code = e.FileLayerCode();
    actual.system_error = e.SystemError();
  }
  actual.messages = window.TakeMessages();
  actual.position = viewer.CurrentPos();
  actual.fields = std::move(window.fields);

  if (!(actual == expected)) {
    std::fprintf(stderr,
                 "%s over %zu bytes from position %lld; text of %zu bytes, in questions %d, in "
                 "variants %d; number text of %zu bytes\n",
                 go_to_number ? "GoToNumber" : "FindNext", c.base.size(),
                 static_cast<long long>(start_position), c.text.size(), c.in_questions,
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
