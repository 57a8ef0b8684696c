// The program's replies to --help and --version as a process of its own gives them, with its
// standard output and error where a shell or another program puts them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>

#include "app/tests/ConsoleRun.h"
#include "testing/Bases.h"

namespace console_test {

std::string Contents(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void PrintTo(const Case& row, std::ostream* out) {
  *out << row.name;
}

const std::string HelpUnwritten =
    "tiveron-viewer: не удалось вывести справку: ошибка записи в стандартный вывод\n";
const std::string VersionUnwritten =
    "tiveron-viewer: не удалось вывести версию: ошибка записи в стандартный вывод\n";

namespace {

using questions::testkit::TempDir;

class ConsoleTest : public ::testing::TestWithParam<Case> {};

TEST_P(ConsoleTest, RepliesOrSaysWhyNot) {
  const Case& row = GetParam();
  const TempDir dir;
  const Outcome run = RunProgram(row.arguments, row.out, row.err, dir);
  EXPECT_EQ(run.status, row.status);
  EXPECT_EQ(run.out, row.expected_out);
  EXPECT_EQ(run.err, row.expected_err);
  EXPECT_FALSE(run.showed_a_window);
}

INSTANTIATE_TEST_SUITE_P(Replies, ConsoleTest, ::testing::ValuesIn(SystemCases()),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace console_test
