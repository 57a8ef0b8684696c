/*
 * Checks how a question number is read, how text is matched in a field, and how the viewer
 * searches or jumps through a base of 361-byte records. The fixture writes a base to a temporary
 * directory, opens it through a queued chooser answer, and reads results from the fields and
 * messages the window recorded. Searches and jumps share the viewer's current offset: a search
 * starts one record after it, and a jump stores a new one even when the record is refused. Fault
 * tests arm the disk after opening and compare the search with a loop that reads one record per
 * step.
 */
#include "questions/Search.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "questions/Viewer.h"
#include "testing/Bases.h"
#include "testing/ErrorMatchers.h"
#include "testing/FaultyFileSystem.h"
#include "testing/RecordingWindow.h"

namespace questions {
namespace {

using namespace std::string_literals;

using ::testing::Throws;
using testkit::FileLayerError;
using testkit::NumberedBase;
using testkit::RecordingWindow;
using testkit::TempDir;
using testkit::WriteFile;
using Field = ViewerWindow::Field;
using Messages = std::vector<std::string>;

// One row of the table. An empty `value` means the text must be refused, which keeps a refusal
// apart from the valid number 0. `name` becomes part of the test's name, so it must be unique in
// the suite and hold only letters, digits and underscores.
struct NumberCase {
  const char* name;
  std::string text;
  std::optional<std::int32_t> value;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of NumberCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const NumberCase& c, std::ostream* os) {
  *os << c.name << ": \"" << c.text << "\"";
}

class NumberSyntaxTest : public ::testing::TestWithParam<NumberCase> {};

// The optionals are compared whole, so a wrong number, a number where a refusal is due and a
// refusal where a number is due all fail the one check.
TEST_P(NumberSyntaxTest, ReadsTheWholeTextOrNothing) {
  EXPECT_EQ(ParseQuestionNumber(GetParam().text), GetParam().value)
      << "'" << GetParam().text << "'";
}

constexpr std::nullopt_t Invalid = std::nullopt;

// Decimal text may have leading spaces and one sign, and a leading zero does not make it octal.
// After `$`, `x` or `0x`, the letter in either case, up to eight significant hex digits form a
// 32-bit pattern: $80000000 gives the minimum and $FFFFFFFF gives -1, while $100000000 is refused.
// A sign before a prefix, or a character left over after the digits, even a space, refuses the
// whole text.
INSTANTIATE_TEST_SUITE_P(
    Texts, NumberSyntaxTest,
    ::testing::Values(
        NumberCase{"Digits", "12", 12}, NumberCase{"LeadingSpaces", "   12", 12},
        NumberCase{"TrailingSpace", "12 ", Invalid}, NumberCase{"Plus", "+12", 12},
        NumberCase{"Minus", "-3", -3}, NumberCase{"LeadingZeroIsNotOctal", "010", 10},
        NumberCase{"LeadingZero", "012", 12}, NumberCase{"Dollar", "$1F", 31},
        NumberCase{"LowerX", "x1f", 31}, NumberCase{"ZeroUpperX", "0X1F", 31},
        NumberCase{"ZeroLowerX", "0x1f", 31}, NumberCase{"UpperX", "X3", 3},
        NumberCase{"SignBeforePrefix", "-$1F", Invalid},
        NumberCase{"PlusBeforePrefix", "+0x1", Invalid}, NumberCase{"AllOnes", "$FFFFFFFF", -1},
        NumberCase{"Empty", "", Invalid}, NumberCase{"OnlySpaces", "   ", Invalid},
        NumberCase{"Exponent", "1e3", Invalid}, NumberCase{"LoneSign", "-", Invalid},
        NumberCase{"LonePlus", "+", Invalid}, NumberCase{"LoneDollar", "$", Invalid},
        NumberCase{"LoneZeroX", "0x", Invalid}, NumberCase{"SpaceAfterSign", "- 3", Invalid},
        NumberCase{"Tab", "\t3", Invalid}, NumberCase{"Letters", "abc", Invalid},
        NumberCase{"Zero", "0", 0}, NumberCase{"MinusZero", "-0", 0},
        NumberCase{"Max", "2147483647", 2147483647}, NumberCase{"PastMax", "2147483648", Invalid},
        NumberCase{"Min", "-2147483648", std::numeric_limits<std::int32_t>::min()},
        NumberCase{"PastMin", "-2147483649", Invalid},
        NumberCase{"Huge", "99999999999999999999", Invalid},
        NumberCase{"ManyLeadingZeros", "000000000000000000012", 12},
        NumberCase{"HexMin", "$80000000", std::numeric_limits<std::int32_t>::min()},
        NumberCase{"HexLeadingZerosAreFree", "$0000000000FFFFFFFF", -1},
        NumberCase{"NineHexDigits", "$100000000", Invalid},
        NumberCase{"BadHexDigit", "$1G", Invalid}, NumberCase{"HexSpace", "$1 ", Invalid},
        NumberCase{"MixedCaseHex", "$aBc", 2748}, NumberCase{"DoubleSign", "--1", Invalid}),
    [](const auto& row) { return row.param.name; });

// The empty text is contained in any field, even an empty one. Later tests rely on this when they
// use an empty search to ask for the next record.
TEST(ContainmentTest, ComparesBytesExactly) {
  // The rows with a zero byte give the length 3 explicitly. Built from the literal alone, the
  // string would stop at the zero and hold just "a".
  struct Case {
    std::string field, text;
    bool contained;
  } cases[] = {
      {"abc", "", true},
      {"", "", true},
      {"", "a", false},
      {"abc", "abc", true},
      {"abc", "bc", true},
      {"abc", "abcd", false},
      {"Abc", "abc", false},
      {"a c", " c", true},
      {"abc ", "c ", true},
      {std::string("a\0b", 3), "b", true},
      {std::string("a\0b", 3), "ab", false},
      {"\xC0\xC1", "\xC1", true},  // Windows-1251 letters are compared as bytes
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FieldContains(c.field, c.text), c.contained)
        << "'" << c.field << "' '" << c.text << "'";
  }
}

class SearchTest : public ::testing::Test {
 protected:
  SearchTest() { viewer_.FormCreate(); }

  void Open(const std::string& bytes) {
    WriteFile(dir_ / "base.dat", bytes);
    window_.chooser_answers.push_back((dir_ / "base.dat").string());
    viewer_.FileOpen();
    // Drops what the opening reported, so that the messages a test takes later come from its own
    // commands.
    window_.TakeMessages();
  }
  // A base of the given records.
  void OpenRecords(const std::vector<RecordSpec>& specs, const std::string& tail = "") {
    std::string bytes;
    for (const RecordSpec& spec : specs) {
      bytes += EncodeRecord(spec);
    }
    // A tail shorter than 361 bytes adds no record, so it leaves the numbering and the last
    // question as they are.
    Open(bytes + tail);
  }
  std::string Number() const { return window_.Text(Field::NumL); }
  Messages Take() { return window_.TakeMessages(); }
  // Runs FindNext and returns the number on show, or the message when one was shown.
  std::string Find(const std::string& text, bool in_q = true, bool in_v = false) {
    viewer_.FindNext(text, in_q, in_v);
    Messages messages = Take();
    // The message comes first because a search without a match leaves the old number on show, and
    // returning that number would look like a match. An exception from FindNext passes through to
    // the test.
    return messages.empty() ? Number() : messages.at(0);
  }

  TempDir dir_;
  RecordingWindow window_;
  testkit::FaultyFileSystem disk_;  // a healthy disk until a test arms a fault
  // Declared last because it is built from window_ and disk_. Members are constructed in this
  // order and destroyed in reverse, so both outlive the viewer.
  ViewerState viewer_{window_, disk_};
};

const std::string End(MsgEndOfFile);

// "abc" is no number, yet it gets the same message as "3": the missing file is reported before the
// text is looked at.
TEST_F(SearchTest, WithoutAFileBothOperationsOnlyAskForOne) {
  viewer_.FindNext("x", true, true);
  viewer_.GoToNumber("abc");
  viewer_.GoToNumber("3");
  EXPECT_EQ(Take(), Messages(3, std::string(MsgOpenFileFirst)));
  EXPECT_EQ(window_.field_writes, 0);
}

// Opening leaves record 1 current, so the search begins at record 2 and the "cat" in record 1 does
// not count. A search that reaches the end keeps the offset of the last match, 4 * 361 = 1444,
// which is why "dog" is then found in record 6 and not in record 2.
TEST_F(SearchTest, FindsMatchesInTurnThenReportsTheEndAndKeepsTheLast) {
  OpenRecords({{"cat here"}, {"dog"}, {"a cat"}, {"dog"}, {"cats"}, {"dog"}});
  EXPECT_EQ(Find("cat"), "3") << "the current record is never tested";
  EXPECT_EQ(Find("cat"), "5");
  EXPECT_EQ(Find("cat"), End);
  EXPECT_EQ(Number(), "5");
  EXPECT_EQ(viewer_.CurrentPos(), 4 * QuestionRecordSize);
  EXPECT_EQ(Find("dog"), "6");
  EXPECT_EQ(Find("dog"), End) << "no wrap to the start";
}

// "here" is only in the question of record 2 and "inside" only in variant D of record 3. The empty
// text matches record 2 as soon as one kind of field is chosen, but with neither chosen there is
// no field to match and the search runs to the end.
TEST_F(SearchTest, TheOptionsChooseTheFields) {
  OpenRecords({{"start"}, {"only here", {"x", "y", "z", "w"}}, {"q", {"", "", "", "inside"}}});
  struct Case {
    const char* text;
    bool in_q, in_v;
    std::string result;
  } cases[] = {
      {"here", false, true, End}, {"inside", true, false, End}, {"inside", false, true, "3"},
      {"here", true, true, "2"},  {"here", false, false, End},  {"", false, false, End},
      {"", true, false, "2"},     {"", false, true, "2"},
  };
  for (const Case& c : cases) {
    // Back to record 1 before each row, since a match in the row before has moved the start of the
    // next search.
    viewer_.ToBClick();
    EXPECT_EQ(Find(c.text, c.in_q, c.in_v), c.result)
        << "'" << c.text << "' q " << c.in_q << " v " << c.in_v;
  }
}

// The order of the searches matters, as each one starts after the match before it: 2, then 3, then
// 4. A question loses its trailing spaces when read, while a variant keeps all 20 characters, so
// "x" is stored and searched as "x" and 19 spaces.
TEST_F(SearchTest, WholeFieldsAndTheirEndsAreFoundButTrimmedSpacesAreNot) {
  const std::string twenty = "abcdefghijklmnopqrst";
  const std::string hundred(100, 'h');
  OpenRecords({{"first"},
               {"ends with e", {"x"}},
               {"q", {"", "", twenty}},
               {hundred},
               {"Mixed Case"},
               {"q", {"pad"}}});
  EXPECT_EQ(Find("with e"), "2") << "at the very end of the question";
  EXPECT_EQ(Find(twenty, false, true), "3");
  EXPECT_EQ(Find(hundred), "4");
  EXPECT_EQ(Find(hundred + "h"), End) << "longer than any field";
  viewer_.ToBClick();
  EXPECT_EQ(Find("mixed case"), End) << "case matters";
  viewer_.ToBClick();
  EXPECT_EQ(Find("e "), End) << "the question's trailing spaces are gone";
  viewer_.ToBClick();
  EXPECT_EQ(Find("x ", false, true), "2") << "the variant keeps its padding";
  EXPECT_EQ(Find("pad  ", false, true), "6");
}

// The tail starts with "ZZZZ" and holds "needle", but it is shorter than a record. The search
// stops when fewer than 361 bytes are left, so neither text is found.
TEST_F(SearchTest, TheTailAndTheUnreadBytesAreNeverSearched) {
  RecordSpec hidden{"q", {"a", "b", "c", "d"}, 1, ' ', 'Z'};
  OpenRecords({{"start"}, hidden}, "ZZZZ needle in the tail");
  EXPECT_EQ(Find("ZZZ", true, true), End);
  viewer_.ToBClick();
  EXPECT_EQ(Find("needle", true, true), End);
  viewer_.ToBClick();
  EXPECT_EQ(Find("A", true, true), End) << "the answer letter is not searched";
}

TEST_F(SearchTest, AScanThatSpansManyBlocks) {
  Open(NumberedBase(3000, 50));
  // The space ends the last hex escape. Digits placed straight after \xF1 would be read as part of
  // it.
  EXPECT_EQ(Find("\xC2\xEE\xEF\xF0\xEE\xF1 2500"), "2500");
  // This search goes on from record 2500, so the earlier records whose variant D starts with D25,
  // such as 25 and 250, are already behind it.
  EXPECT_EQ(Find("D25", false, true), "2501") << "the next record whose variant D holds D25";
  viewer_.ToBClick();
  EXPECT_EQ(Find("D3000", false, true), "3000");
  EXPECT_EQ(Find("D", false, true), End);
}

// Number 3 is stored as the offset (3 - 1) * 361 = 722. A text that is refused gives one message
// and leaves both the number on show and the offset alone.
TEST_F(SearchTest, GoesToANumber) {
  Open(NumberedBase(10));
  for (const char* text : {"3", "   3", "+3", "03", "$3", "x3", "0X3"}) {
    viewer_.ToBClick();
    viewer_.GoToNumber(text);
    EXPECT_EQ(Number(), "3") << text;
    EXPECT_EQ(viewer_.CurrentPos(), 2 * QuestionRecordSize);
  }
  EXPECT_TRUE(Take().empty());
  EXPECT_EQ(Find(""), "4") << "a search goes on after the chosen question";
  for (const char* text : {"3 ", "abc", "", "-$3"}) {
    viewer_.GoToNumber(text);
    EXPECT_EQ(Take(), Messages{std::string(MsgEnterNumber)}) << text;
    EXPECT_EQ(Number(), "4");
    EXPECT_EQ(viewer_.CurrentPos(), 3 * QuestionRecordSize);
  }
}

// Runs with and without 100 bytes after the tenth record. In both cases number 11 is too large,
// because the tail does not fill a record.
class NumberPastTheEndTest : public SearchTest,
                             public ::testing::WithParamInterface<std::size_t> {};

TEST_P(NumberPastTheEndTest, IsTooLargeAndTheSearchThenEndsAtOnce) {
  Open(NumberedBase(10, GetParam()));
  for (const char* text : {"11", "12", "2147483647"}) {
    viewer_.GoToNumber(text);
    EXPECT_EQ(Take(), Messages{std::string(MsgNumberTooLarge)}) << text;
    EXPECT_EQ(Number(), "1");
  }
  // The refused offset is stored although the window still shows question 1. It is 775241596206,
  // far outside 32 bits, so the product has to be computed in 64 bits.
  EXPECT_EQ(viewer_.CurrentPos(), (std::int64_t{2147483647} - 1) * QuestionRecordSize);
  viewer_.GoToNumber("11");
  Take();
  // The search starts after the stored offset 3610 and not after the question on show. Starting
  // from question 1, the empty text would have matched record 2.
  EXPECT_EQ(Find(""), End);
}

INSTANTIATE_TEST_SUITE_P(Tails, NumberPastTheEndTest, ::testing::Values(0, 100),
                         [](const auto& row) {
                           return row.param == 0 ? std::string("NoTail")
                                                 : "TailOf" + std::to_string(row.param) + "Bytes";
                         });

// Number 0 stands for the offset -361 and -5 for -2166. The seek to such an offset throws, and
// question 2 stays on show.
TEST_F(SearchTest, ZeroAndNegativeNumbersFailToPosition) {
  Open(NumberedBase(4));
  viewer_.NextClick();
  for (const char* text : {"0", "-5", "$80000000"}) {
    EXPECT_THAT([&] { viewer_.GoToNumber(text); },
                Throws<EInOutError>(FileLayerError(ErrNegativeSeek)))
        << text;
    EXPECT_EQ(Number(), "2");
  }
  // Repeated because the loop ended with another number, and the checks below need the offset that
  // 0 leaves behind.
  EXPECT_THAT([&] { viewer_.GoToNumber("0"); },
              Throws<EInOutError>(FileLayerError(ErrNegativeSeek)));
  EXPECT_EQ(viewer_.CurrentPos(), -QuestionRecordSize);
  EXPECT_EQ(Find(""), "1") << "after 0 the search starts at the first record";
  // After -1 the first record tested lies before the start of the file, whatever the options.
  EXPECT_THAT([&] { viewer_.GoToNumber("-1"); },
              Throws<EInOutError>(FileLayerError(ErrNegativeSeek)));
  // The second pass also shows that a failed search does not move the offset of -722. Had the
  // first pass advanced it to -361, the second would start at 0 and throw nothing.
  for (bool in_questions : {true, false}) {
    EXPECT_THAT([&] { viewer_.FindNext("x", in_questions, false); },
                Throws<EInOutError>(FileLayerError(ErrNegativeSeek)))
        << in_questions;
  }
  EXPECT_TRUE(Take().empty());
}

// A base of 1,500 numbered records in which only the chosen ones hold "needle" in their question.
std::string BaseWithNeedles(std::initializer_list<int> records) {
  std::string bytes = NumberedBase(1500);
  for (int n : records) {
    // Each record is replaced by one of the same length, so the others keep their places. Record
    // 727, for example, starts at 726 * 361 = 262086.
    bytes.replace(static_cast<std::size_t>((n - 1) * QuestionRecordSize),
                  static_cast<std::size_t>(QuestionRecordSize),
                  EncodeRecord({"needle " + std::to_string(n)}));
  }
  return bytes;
}

struct SeamCase {
  int match;  // the first record that holds the text
  int from;   // the question shown when the search starts
};

void PrintTo(const SeamCase& c, std::ostream* os) {
  *os << "record " << c.match << " from question " << c.from;
}

// Takes the fixture from SearchTest and the parameter from WithParamInterface, since SearchTest
// itself has no parameter.
class BlockSeamTest : public SearchTest, public ::testing::WithParamInterface<SeamCase> {};

// The file is read in blocks of records; a match is found wherever it lies among them, and the
// next one after it too.
TEST_P(BlockSeamTest, FindsTheFirstMatchAndTheNextOneWhereverTheyLie) {
  const SeamCase& c = GetParam();
  // Record 1500 is the last one in the base, so it has no neighbour that could hold a second
  // match.
  const bool second = c.match < 1500;
  if (second) {
    Open(BaseWithNeedles({c.match, c.match + 1}));
  } else {
    Open(BaseWithNeedles({c.match}));
  }
  viewer_.GoToNumber(std::to_string(c.from));
  ASSERT_EQ(Number(), std::to_string(c.from));
  EXPECT_EQ(Find("needle"), std::to_string(c.match));
  EXPECT_EQ(window_.Text(Field::Question), "needle " + std::to_string(c.match));
  if (second) {
    EXPECT_EQ(Find("needle"), std::to_string(c.match + 1));
  }
  EXPECT_EQ(Find("needle"), End);
}

// The matches lie around records 727 and 1453, which are 726 apart, and at the very end. Starting
// at the record before makes the match the first record tested; starting at question 1 puts many
// records in front of it.
std::vector<SeamCase> SeamCases() {
  std::vector<SeamCase> cases;
  for (int match : {726, 727, 728, 1452, 1453, 1454, 1500}) {
    cases.push_back({match, 1});
    cases.push_back({match, match - 1});
  }
  return cases;
}

// Any start other than 1 is named "TheRecordBefore". Adding a match at record 2 would make both of
// its starts 1, and GoogleTest does not accept two cases with the same name.
INSTANTIATE_TEST_SUITE_P(Records, BlockSeamTest, ::testing::ValuesIn(SeamCases()),
                         [](const auto& row) {
                           return "Record" + std::to_string(row.param.match) + "From" +
                                  (row.param.from == 1 ? std::string("QuestionOne")
                                                       : std::string("TheRecordBefore"));
                         });

// FindNext as a reader of one record per step would run it, through the record reader alone.
void FindRecordByRecord(ViewerState& viewer, ViewerWindow& window, std::string_view text,
                        bool in_questions, bool in_variants) {
  // Reading into a local keeps the viewer's own texts unchanged until ShowQuestion is called, so a
  // failed read leaves the viewer as it was.
  QuestionTexts texts;
  for (std::int64_t p = viewer.CurrentPos() + QuestionRecordSize;; p += QuestionRecordSize) {
    // The length is asked before each read, so a record that is not whole is reported as the end
    // and its bytes are not touched.
    if (viewer.QuestionFileSize() < p + QuestionRecordSize) {
      window.ShowMessage(MsgEndOfFile);
      return;
    }
    // The record is read even when neither kind of field is to be searched, so a fault in it still
    // ends the search.
    viewer.GetQ(p, texts);
    bool match = in_questions && FieldContains(texts.Question, text);
    for (const std::string& variant : texts.Variants) {
      match = match || (in_variants && FieldContains(variant, text));
    }
    if (match) {
      viewer.ShowQuestion(p);
      return;
    }
  }
}

// One fault and the result it must give. A bad spot runs from its first offset up to but not
// including its second: one that ends at At(3, 0) leaves record 3 readable.
struct DiskFaultCase {
  const char* name;
  std::vector<testkit::BadSpot> bad_spots;
  std::int64_t readable;  // reads end here; -1: they do not
  bool in_questions;      // the text "needle" is in the question of record 6 only
  std::string result;     // the number on show, the message, or the error's text
};

void PrintTo(const DiskFaultCase& c, std::ostream* os) {
  *os << c.name;
}

// Where byte `byte` of record `n` (from 1) lies in the file.
constexpr std::int64_t At(int n, int byte) {
  return static_cast<std::int64_t>((n - 1) * QuestionRecordSize + byte);
}

class FailingDiskTest : public SearchTest, public ::testing::WithParamInterface<DiskFaultCase> {
 protected:
  // What the last command left: the number on show, the message, or the error's text.
  std::string Outcome(RecordingWindow& window, const std::function<void()>& command) {
    // Turns an error into its text, so that all three ways a command can end are compared as one
    // string.
    try {
      command();
    } catch (const EInOutError& e) {
      return e.what();
    }
    Messages messages = window.TakeMessages();
    return messages.empty() ? window.Text(Field::NumL) : messages.at(0);
  }
};

// The search on a failing disk ends as reading record by record would: a match before the fault
// is shown, the bytes of a record that the reader does not need are never read, and a fault in
// the part it reads ends the search there with the window as it was.
TEST_P(FailingDiskTest, EndsAsReadingRecordByRecordWould) {
  const DiskFaultCase& c = GetParam();
  // Record 6 holds the word in its question and in variant A, so it is the match whichever kind of
  // field is searched. The result of `replace` refers to a temporary, so it has to be copied here
  // and not bound to a reference.
  const std::string bytes = NumberedBase(10, 100).replace(
      static_cast<std::size_t>(At(6, 0)), static_cast<std::size_t>(QuestionRecordSize),
      EncodeRecord({"needle", {"needle"}}));
  Open(bytes);
  RecordingWindow model_window;
  // The model opens the same file on the same disk, so both viewers meet the same faults.
  ViewerState model(model_window, disk_);
  model.FormCreate();
  model_window.chooser_answers.push_back((dir_ / "base.dat").string());
  model.FileOpen();
  viewer_.NextClick();
  model.NextClick();

  // Armed only after both viewers have opened the base and moved to record 2, so the fault can
  // reach nothing but the search, which starts at record 3.
  disk_.bad_spots = c.bad_spots;
  disk_.readable = c.readable;
  const std::string result =
      Outcome(window_, [&] { viewer_.FindNext("needle", c.in_questions, !c.in_questions); });
  const std::string expected = Outcome(model_window, [&] {
    FindRecordByRecord(model, model_window, "needle", c.in_questions, !c.in_questions);
  });
  EXPECT_EQ(result, c.result);
  EXPECT_EQ(result, expected);
  // A right result is not enough: offset, fields and texts must also agree with the model, which
  // catches a search that changes part of the state before it fails.
  EXPECT_EQ(viewer_.CurrentPos(), model.CurrentPos());
  EXPECT_EQ(window_.fields, model_window.fields);
  EXPECT_EQ(viewer_.Texts().Question, model.Texts().Question);
  EXPECT_EQ(viewer_.Texts().Variants, model.Texts().Variants);
  EXPECT_EQ(viewer_.Texts().Answer, model.Texts().Answer);
}

const std::string Eio = "I/O error " + std::to_string(testkit::DiskFault);
const std::string Cut = "Read beyond end of file";

// The reader needs bytes 0 to 180 of a record, the last being the answer, so a fault from byte 181
// on has no effect. When a bad spot and a short read lie in the same record, the one at the lower
// offset decides: reads ending at 70 meet the spot at 50 first, reads ending at 40 do not.
INSTANTIATE_TEST_SUITE_P(
    Faults, FailingDiskTest,
    ::testing::Values(
        DiskFaultCase{"BadSpotBeforeTheMatch", {{At(4, 10), At(4, 20)}}, -1, true, Eio},
        DiskFaultCase{
            "BadSpotOnTheAnswerByteBeforeTheMatch", {{At(5, 180), At(5, 181)}}, -1, true, Eio},
        DiskFaultCase{"BadSpotAfterTheMatch", {{At(8, 0), At(9, 0)}}, -1, true, "6"},
        DiskFaultCase{"BadSpotInTheUnreadBytesBeforeTheMatch",
                      {{At(3, 181), At(4, 0)}, {At(5, 200), At(5, 361)}},
                      -1,
                      false,
                      "6"},
        DiskFaultCase{"BadSpotInTheUnreadBytesOfTheMatch", {{At(6, 181), At(7, 0)}}, -1, true, "6"},
        DiskFaultCase{"BadSpotInTheCurrentRecord", {{At(2, 0), At(3, 0)}}, -1, true, "6"},
        DiskFaultCase{"ShortReadBeforeTheMatch", {}, At(4, 100), true, Cut},
        DiskFaultCase{"ShortReadInTheUnreadBytesOfTheMatch", {}, At(6, 181), false, "6"},
        DiskFaultCase{"ShortReadBehindABadSpot", {{At(3, 50), At(3, 60)}}, At(3, 70), true, Eio},
        DiskFaultCase{"BadSpotBehindAShortRead", {{At(3, 50), At(3, 60)}}, At(3, 40), true, Cut}),
    [](const auto& row) { return std::string(row.param.name); });

// With ten records, At(11, 0) is the first byte of the tail. The later spots lie in record 9,
// first in the bytes that are read and then in those that are not.
TEST_F(SearchTest, AScanThatFindsNothingMeetsTheBadSpotsWhereItReads) {
  Open(NumberedBase(10, 100));
  disk_.bad_spots = {{At(11, 0), At(11, 100)}};
  EXPECT_EQ(Find("x", true, true), End) << "the tail is never read";
  viewer_.ToBClick();
  // With nothing to test, reading record by record still reads every record.
  disk_.bad_spots = {{At(9, 0), At(9, 10)}};
  EXPECT_THAT([&] { viewer_.FindNext("x", false, false); },
              Throws<EInOutError>(testkit::SystemError(testkit::DiskFault)));
  disk_.bad_spots = {{At(9, 181), At(10, 0)}};
  EXPECT_EQ(Find("x", false, false), End);
  // 101 characters fit in no field, and the scan still passes the bad spot in the unread bytes of
  // record 9 without an error.
  EXPECT_EQ(Find(std::string(101, 'x')), End);
  EXPECT_EQ(Number(), "1");
}

TEST_F(SearchTest, ALengthQueryThatFailsEndsTheSearchWithTheWindowAsItWas) {
  Open(NumberedBase(10));
  viewer_.NextClick();
  const int writes = window_.field_writes;
  disk_.fstat_error = testkit::DiskFault;
  EXPECT_THAT([&] { viewer_.FindNext("", true, true); },
              Throws<EInOutError>(testkit::SystemError(testkit::DiskFault)));
  EXPECT_EQ(viewer_.CurrentPos(), QuestionRecordSize);
  EXPECT_EQ(window_.field_writes, writes);
  // The failed search left the offset at record 2, so once the disk is healthy the next search
  // finds record 3.
  disk_.fstat_error = 0;
  EXPECT_EQ(Find(""), "3");
}

}  // namespace
}  // namespace questions
