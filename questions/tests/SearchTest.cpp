#include "questions/Search.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "questions/Viewer.h"
#include "testing/Bases.h"
#include "testing/RecordingWindow.h"

namespace questions {
namespace {

using namespace std::string_literals;

using testkit::EncodeRecord;
using testkit::NumberedBase;
using testkit::RecordingWindow;
using testkit::RecordSpec;
using testkit::TempDir;
using testkit::WriteFile;
using Field = ViewerWindow::Field;
using Messages = std::vector<std::string>;

struct NumberCase {
  const char* name;
  std::string text;
  std::optional<std::int32_t> value;
};

class NumberSyntaxTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberSyntaxTest, ReadsTheWholeTextOrNothing) {
  EXPECT_EQ(ParseQuestionNumber(GetParam().text), GetParam().value)
      << "'" << GetParam().text << "'";
}

constexpr std::nullopt_t Invalid = std::nullopt;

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

TEST(ContainmentTest, ComparesBytesExactly) {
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
  void Open(const std::string& bytes) {
    WriteFile(dir_ / "base.dat", bytes);
    window_.chooser_answers.push_back((dir_ / "base.dat").string());
    viewer_.FormCreate();
    viewer_.FileOpen();
    window_.TakeMessages();
  }
  // A base of the given records.
  void OpenRecords(const std::vector<RecordSpec>& specs, const std::string& tail = "") {
    std::string bytes;
    for (const RecordSpec& spec : specs) {
      bytes += EncodeRecord(spec);
    }
    Open(bytes + tail);
  }
  std::string Number() const { return window_.Text(Field::NumL); }
  Messages Take() { return window_.TakeMessages(); }
  // Runs FindNext and returns the number on show, or the message when one was shown.
  std::string Find(const std::string& text, bool in_q = true, bool in_v = false) {
    FindNext(viewer_, text, in_q, in_v);
    Messages messages = Take();
    return messages.empty() ? Number() : messages.at(0);
  }

  TempDir dir_;
  RecordingWindow window_;
  ViewerState viewer_{window_};
};

const std::string End(MsgEndOfFile);

TEST_F(SearchTest, WithoutAFileBothOperationsOnlyAskForOne) {
  viewer_.FormCreate();
  FindNext(viewer_, "x", true, true);
  GoToNumber(viewer_, "abc");
  GoToNumber(viewer_, "3");
  EXPECT_EQ(Take(), Messages(3, std::string(MsgOpenFileFirst)));
  EXPECT_EQ(window_.field_writes, 0);
}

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
    viewer_.ToBClick();
    EXPECT_EQ(Find(c.text, c.in_q, c.in_v), c.result)
        << "'" << c.text << "' q " << c.in_q << " v " << c.in_v;
  }
}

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
  EXPECT_EQ(Find("\xC2\xEE\xEF\xF0\xEE\xF1 2500"), "2500");
  EXPECT_EQ(Find("D25", false, true), "2501") << "the next record whose variant D holds D25";
  viewer_.ToBClick();
  EXPECT_EQ(Find("D3000", false, true), "3000");
  EXPECT_EQ(Find("D", false, true), End);
}

TEST_F(SearchTest, GoesToANumber) {
  Open(NumberedBase(10));
  for (const char* text : {"3", "   3", "+3", "03", "$3", "x3", "0X3"}) {
    viewer_.ToBClick();
    GoToNumber(viewer_, text);
    EXPECT_EQ(Number(), "3") << text;
    EXPECT_EQ(viewer_.CurrentPos(), 2 * QuestionRecordSize);
  }
  EXPECT_TRUE(Take().empty());
  EXPECT_EQ(Find(""), "4") << "a search goes on after the chosen question";
  for (const char* text : {"3 ", "abc", "", "-$3"}) {
    GoToNumber(viewer_, text);
    EXPECT_EQ(Take(), Messages{std::string(MsgEnterNumber)}) << text;
    EXPECT_EQ(Number(), "4");
    EXPECT_EQ(viewer_.CurrentPos(), 3 * QuestionRecordSize);
  }
}

class NumberPastTheEndTest : public SearchTest,
                             public ::testing::WithParamInterface<std::size_t> {};

TEST_P(NumberPastTheEndTest, IsTooLargeAndTheSearchThenEndsAtOnce) {
  Open(NumberedBase(10, GetParam()));
  for (const char* text : {"11", "12", "2147483647"}) {
    GoToNumber(viewer_, text);
    EXPECT_EQ(Take(), Messages{std::string(MsgNumberTooLarge)}) << text;
    EXPECT_EQ(Number(), "1");
  }
  EXPECT_EQ(viewer_.CurrentPos(), (std::int64_t{2147483647} - 1) * QuestionRecordSize);
  GoToNumber(viewer_, "11");
  Take();
  EXPECT_EQ(Find(""), End);
}

INSTANTIATE_TEST_SUITE_P(Tails, NumberPastTheEndTest, ::testing::Values(0, 100));

TEST_F(SearchTest, ZeroAndNegativeNumbersFailToPosition) {
  Open(NumberedBase(4));
  viewer_.NextClick();
  for (const char* text : {"0", "-5", "$80000000"}) {
    try {
      GoToNumber(viewer_, text);
      ADD_FAILURE() << "no failure for " << text;
    } catch (const EInOutError& e) {
      EXPECT_EQ(e.Code(), ErrNegativeSeek) << text;
    }
    EXPECT_EQ(Number(), "2");
  }
  EXPECT_THROW(GoToNumber(viewer_, "0"), EInOutError);
  EXPECT_EQ(viewer_.CurrentPos(), -QuestionRecordSize);
  EXPECT_EQ(Find(""), "1") << "after 0 the search starts at the first record";
  // After -1 the first record tested lies before the start of the file, whatever the options.
  EXPECT_THROW(GoToNumber(viewer_, "-1"), EInOutError);
  for (bool in_questions : {true, false}) {
    try {
      FindNext(viewer_, "x", in_questions, false);
      ADD_FAILURE() << "no failure";
    } catch (const EInOutError& e) {
      EXPECT_EQ(e.Code(), ErrNegativeSeek);
    }
  }
  EXPECT_TRUE(Take().empty());
}

}  // namespace
}  // namespace questions
