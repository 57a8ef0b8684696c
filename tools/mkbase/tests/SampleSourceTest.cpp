/*
 * Checks BuildBase as a whole, from source text to bytes or an error. One test compares a
 * well-formed source with records built from raw Windows-1251 bytes, so the expected side does not
 * pass through the conversion being tested. The other walks a table of broken sources and compares
 * the line and a piece of the message.
 */
#include "tools/mkbase/SampleSource.h"

#include <gtest/gtest.h>

#include "questions/QuestionFile.h"

namespace mkbase {
namespace {

using questions::EncodeRecord;

std::string Repeat(std::string_view text, int times) {
  std::string repeated;
  for (int i = 0; i < times; ++i) {
    repeated += text;
  }
  return repeated;
}

TEST(BuildBaseTest, WritesOneRecordPerQuestionInWindows1251) {
  // Tolerated on the way: a byte order mark, CRLF line ends, two blank lines, no final newline.
  const std::string source =
      "\xEF\xBB\xBF# Comment\n#\n\nЁлка — какое дерево?\nA: Ель\nB: Сосна\n"
      "C: «Пихта»\nD: Кедр\n= D\n\n\n" +
      Repeat("Я", 100) + "\r\nA: 12345678901234567890\r\nB: ё\r\nC: \r\nD: " + Repeat("ё", 20) +
      "\r\n= A";
  // The second record sits at the limits: a question of 100 bytes, variants A and D of 20 each,
  // and an empty variant C.
  const std::string records =
      EncodeRecord({"\xA8\xEB\xEA\xE0 \x97 \xEA\xE0\xEA\xEE\xE5 \xE4\xE5\xF0\xE5\xE2\xEE?",
                    {"\xC5\xEB\xFC", "\xD1\xEE\xF1\xED\xE0", "\xAB\xCF\xE8\xF5\xF2\xE0\xBB",
                     "\xCA\xE5\xE4\xF0"},
                    4}) +
      EncodeRecord({std::string(100, '\xDF'),
                    {"12345678901234567890", "\xB8", "", std::string(20, '\xB8')},
                    1});
  const std::pair<std::size_t, std::string> cases[] = {{0, records}, {3, records + "   "}};
  for (const auto& [tail, expected] : cases) {
    const auto base = BuildBase(source, tail);
    // The streamed text is evaluated only when the assertion fails, so std::get<SourceError> does
    // not throw on a good result.
    ASSERT_TRUE(std::holds_alternative<std::string>(base))
        << std::get<SourceError>(base).line << ": " << std::get<SourceError>(base).what;
    EXPECT_EQ(std::get<std::string>(base), expected) << "tail " << tail;
  }
}

TEST(BuildBaseTest, ReportsTheFirstErrorWithItsLine) {
  const std::string good = "Q\nA: a\nB: b\nC: c\nD: d\n= A\n";
  struct Case {
    std::string source;
    int line;
    std::string what;  // a piece of the message
  };
  // Lines count from the top of the source, comments and blank lines included. In the row that
  // starts with "# a", the comment and a blank line are 1 and 2, `good` is 3 to 8, a blank line is
  // 9, and the second question starts on 10, so its "= C" in the place of variant B is on 12.
  const Case cases[] = {
      {"Q\nA: a\nB: b\nC: c\n= B\n", 5, "expected \"D: \""},
      {"Q\nA: a\nB: b\n", 3, "the file ends inside a question; expected \"C: \""},
      {"Q\nA: a\n\nB: b\nC: c\nD: d\n= A\n", 3, "found a blank line"},
      {"Q\nА: a\nB: b\nC: c\nD: d\n= A\n", 2, "expected \"A: \""},  // a Cyrillic А
      {"Q\nA:a\nB: b\nC: c\nD: d\n= A\n", 2, "expected \"A: \""},
      {"Q\nA: a\nB: b\nC: c\nD: d\n= E\n", 6, "must be A, B, C or D, not \"E\""},
      {"Q\nA: a\nB: b\nC: c\nD: d\n= b\n", 6, "not \"b\""},
      {"Q\nA: a\nB: b\nC: c\nD: d\n= AB\n", 6, "not \"AB\""},
      {"Q\nA: a\nB: b\nC: c\nD: d\n=A\n", 6, "expected \"= X\""},
      {good + "Q\n", 7, "expected a blank line"},
      {good + "\n# late\n" + good, 8, "a comment may stand only before the first question"},
      {"# a\r\n\r\n" + good + "\r\nQ\r\nA: a\r\n= C\r\n", 12, "expected \"B: \""},
      {Repeat("я", 101) + "\nA: a\nB: b\nC: c\nD: d\n= A\n", 1,
       "the question takes 101 bytes in Windows-1251; at most 100 fit"},
      {"Q\nA: " + Repeat("ж", 21) + "\nB: b\nC: c\nD: d\n= A\n", 2,
       "variant A takes 21 bytes in Windows-1251; at most 20 fit"},
      {"Q\nA: a\nB: b 中\nC: c\nD: d\n= A\n", 3,
       "\"中\" (U+4E2D) in variant B has no Windows-1251"},
      {"Q \xFF\nA: a\nB: b\nC: c\nD: d\n= A\n", 1, "the question is not valid UTF-8 (byte 0xFF)"},
      {"Q\nA: a\nB: b\nC: \xC0\xAF\nD: d\n= A\n", 4, "variant C is not valid UTF-8 (byte 0xC0)"},
      {"Q\nA: a\nB: b\nC: c\nD: \xED\xA0\x80\n= A\n", 5, "variant D is not valid UTF-8"},
      {"# only\n# comments\n\n", 3, "the source holds no question"},
      {"", 1, "the source holds no question"},
  };
  for (const Case& c : cases) {
    const auto result = BuildBase(c.source);
    // Stops the test here if a base came back, since std::get below would throw.
    ASSERT_TRUE(std::holds_alternative<SourceError>(result)) << c.source;
    const SourceError& error = std::get<SourceError>(result);
    EXPECT_EQ(error.line, c.line) << c.source;
    EXPECT_NE(error.what.find(c.what), std::string::npos) << c.source << "\ngave: " << error.what;
  }
}

}  // namespace
}  // namespace mkbase
