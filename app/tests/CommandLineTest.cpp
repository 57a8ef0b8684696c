/*
 * Checks Parse through a table of argument lists, and ReplyTo, Usage and Version through single
 * tests. A row of the table becomes one run of ParseTest, which compares the whole Request:
 * action, file and error. The reply tests take the expected usage and version from the functions
 * themselves, so they fix the stream and the status, while UsageTest looks at the wording.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <ostream>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Action = command_line::Request::Action;

// One command line and the Request it must give. A field the action has no use for is left empty
// and still compared, so a stray file name in a refusal fails the row.
struct Case {
  const char* name;
  std::vector<std::string_view> arguments;
  Action action;
  std::string file;   // Run
  std::string error;  // Refuse: the line after "tiveron-viewer: "
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Case.
// A failure then shows the row's name instead of the bytes of the struct.
void PrintTo(const Case& row, std::ostream* out) {
  *out << row.name;
}

class ParseTest : public ::testing::TestWithParam<Case> {};

TEST_P(ParseTest, ReadsTheCommandLine) {
  const Case& row = GetParam();
  const command_line::Request request = command_line::Parse(row.arguments);
  EXPECT_EQ(request.action, row.action);
  EXPECT_EQ(request.file, row.file);
  // The prefix is expected only together with an error; for the other rows the text must be wholly
  // empty.
  EXPECT_EQ(request.error, row.error.empty() ? "" : "tiveron-viewer: " + row.error);
}

// Several rows fix an order of decisions: {"--version", "--help"} gives Version because the first
// option returns at once, and {"base1.dat", "--help"} gives Help because files are judged after
// the loop. The function at the end makes the row's name part of the test's name, so names must be
// unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, ParseTest,
    ::testing::Values(
        Case{"Nothing", {}, Action::Run, "", ""},
        Case{"OneFile", {"base1.dat"}, Action::Run, "base1.dat", ""},
        Case{"AFileWithSpaces", {"мои базы/base 1.dat"}, Action::Run, "мои базы/base 1.dat", ""},
        Case{"Help", {"--help"}, Action::Help, "", ""},
        Case{"ShortHelp", {"-h"}, Action::Help, "", ""},
        Case{"Version", {"--version"}, Action::Version, "", ""},
        Case{"HelpAfterAFile", {"base1.dat", "--help"}, Action::Help, "", ""},
        Case{"HelpBeforeTwoFiles", {"--help", "a.dat", "b.dat"}, Action::Help, "", ""},
        Case{"TheFirstOptionDecides", {"--version", "--help"}, Action::Version, "", ""},
        Case{"UnknownOption", {"--open"}, Action::Refuse, "", "неизвестный параметр «--open»"},
        Case{"UnknownShortOption", {"-x"}, Action::Refuse, "", "неизвестный параметр «-x»"},
        Case{"HelpWithAValue",
             {"--help=all"},
             Action::Refuse,
             "",
             "неизвестный параметр «--help=all»"},
        Case{"QtsOwnOption",
             {"-platform", "xcb"},
             Action::Refuse,
             "",
             "неизвестный параметр «-platform»"},
        Case{
            "UnknownBeforeHelp", {"-v", "--help"}, Action::Refuse, "", "неизвестный параметр «-v»"},
        Case{"TwoFiles",
             {"a.dat", "b.dat"},
             Action::Refuse,
             "",
             "лишний файл «b.dat»: открыть можно только один"},
        Case{"ThreeFilesNameTheSecond",
             {"a.dat", "b.dat", "c.dat"},
             Action::Refuse,
             "",
             "лишний файл «b.dat»: открыть можно только один"},
        Case{"EmptyName", {""}, Action::Refuse, "", "пустое имя файла"},
        Case{"StandardInput",
             {"-"},
             Action::Refuse,
             "",
             "базу нельзя прочитать со стандартного ввода; файл с именем «-» открывается как «./-» "
             "или «-- -»"},
        Case{"DashesEndTheOptions", {"--", "-x.dat"}, Action::Run, "-x.dat", ""},
        Case{"HelpAfterTheDashesIsAFile", {"--", "--help"}, Action::Run, "--help", ""},
        Case{"ADashAfterTheDashesIsAFile", {"--", "-"}, Action::Run, "-", ""},
        Case{"TheSecondDashesAreAFile", {"--", "--"}, Action::Run, "--", ""},
        Case{"AFileBeforeTheDashes",
             {"a.dat", "--", "-b.dat"},
             Action::Refuse,
             "",
             "лишний файл «-b.dat»: открыть можно только один"},
        Case{"OnlyTheDashes", {"--"}, Action::Run, "", ""}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(ReplyTest, HelpAndVersionGoToStandardOutputAndEndWell) {
  const command_line::Reply help = command_line::ReplyTo({Action::Help, {}, {}});
  EXPECT_EQ(help.out, command_line::Usage());
  EXPECT_EQ(help.err, "");
  EXPECT_EQ(help.status, 0);
  const command_line::Reply version = command_line::ReplyTo({Action::Version, {}, {}});
  EXPECT_EQ(version.out, command_line::Version());
  EXPECT_EQ(version.err, "");
  EXPECT_EQ(version.status, 0);
}

// Goes through Parse, so the line under test is a real refusal. It also fixes the single line end
// that ReplyTo puts between the error and the usage.
TEST(ReplyTest, ARefusalIsOneLineAndTheUsageOnStandardError) {
  const command_line::Reply reply = command_line::ReplyTo(command_line::Parse({"--open"}));
  EXPECT_EQ(reply.out, "");
  EXPECT_EQ(reply.err, "tiveron-viewer: неизвестный параметр «--open»\n" + command_line::Usage());
  EXPECT_EQ(reply.status, 2);
}

TEST(UsageTest, NamesEveryOptionAndTheFile) {
  const std::string usage = command_line::Usage();
  // The two spaces in "--  " make it match the separator's own line in the list of options;
  // "--help" and "--version" cannot satisfy it.
  for (const char* word : {"tiveron-viewer", "-h, --help", "--version", "--  ", "ФАЙЛ"}) {
    EXPECT_NE(usage.find(word), std::string::npos) << word;
  }
  EXPECT_EQ(usage.back(), '\n');
  // regex_match must cover the whole text, so this also demands exactly one line end, and a
  // version of three numbers joined by dots.
  EXPECT_TRUE(std::regex_match(command_line::Version(),
                               std::regex("tiveron-viewer \\(.+\\) [0-9]+\\.[0-9]+\\.[0-9]+\n")))
      << command_line::Version();
}

}  // namespace
