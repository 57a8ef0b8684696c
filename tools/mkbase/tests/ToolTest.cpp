/*
 * Runs the mkbase command line in-process through RunTool, passing the arguments and a string
 * stream for the errors, and checks the exit status, the error text and the files left on disk.
 * One test rebuilds the committed sample bases from their source and compares the bytes; the other
 * two cover successful runs and failing ones. Each case works in its own TempDir, so no case sees
 * another's files. Arguments in the tables name that folder as DIR, which InDir turns into the
 * real path just before the run.
 */
#include "tools/mkbase/Tool.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "testing/Bases.h"
#include "tools/mkbase/SampleSource.h"

namespace mkbase {
namespace {

using questions::testkit::TempDir;
using questions::testkit::WriteFile;

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string, not an error.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Lists only the direct entries, by name; a set makes the comparison independent of the order in
// which the directory is read.
std::set<std::string> Names(const std::filesystem::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// `args` with each DIR replaced by the path of `dir`.
std::vector<std::string> InDir(std::vector<std::string> args, const TempDir& dir) {
  const std::string path = dir.path().string();
  for (std::string& arg : args) {
    // The search resumes after the inserted path, so a path that itself contains DIR is not
    // expanded again. With the path "/tmp/x", "DIR/q.dat" becomes "/tmp/x/q.dat" and the next
    // search starts at 6.
    for (std::size_t at = arg.find("DIR"); at != std::string::npos;
         at = arg.find("DIR", at + path.size())) {
      arg.replace(at, 3, path);
    }
  }
  return args;
}

TEST(SamplesTest, CommittedBasesAreWhatTheToolMakesOfTheirSource) {
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {"base1.dat", {}},
      {"base2.dat", {"--tail", "100"}},
  };
  for (const auto& [name, options] : cases) {
    TempDir dir;
    std::vector<std::string> args = {SAMPLES_DIR "/questions.txt", (dir / name).string()};
    args.insert(args.end(), options.begin(), options.end());
    std::ostringstream err;
    EXPECT_EQ(RunTool(args, err), 0) << err.str();
    const std::string committed = ReadFile(std::filesystem::path(SAMPLES_DIR) / name);
    // ReadFile gives an empty string for a missing file, so this keeps an absent sample from
    // passing as equal to an absent output.
    EXPECT_FALSE(committed.empty()) << name;
    EXPECT_TRUE(ReadFile(dir / name) == committed) << name << " differs from its source";
  }
}

const std::string GoodSource = "Q\nA: a\nB: b\nC: c\nD: d\n= B\n";

TEST(ToolTest, ReplacesTheOutputAndLeavesNothingElse) {
  // The expected bytes come from BuildBase itself: this test is about how RunTool writes them and
  // adds the tail, not about their layout.
  const std::string record = std::get<std::string>(BuildBase(GoodSource));
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"DIR/q.txt", "DIR/q.dat"}, record},
      {{"--tail", "360", "DIR/q.txt", "DIR/q.dat"}, record + std::string(360, ' ')},
      {{"DIR/q.txt", "DIR/q.dat", "--tail", "1"}, record + " "},
  };
  for (const auto& [args, expected] : cases) {
    TempDir dir;
    WriteFile(dir / "q.txt", GoodSource);
    // An output that already exists shows that it is replaced, not appended to or refused.
    WriteFile(dir / "q.dat", "old");
    std::ostringstream err;
    EXPECT_EQ(RunTool(InDir(args, dir), err), 0);
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(ReadFile(dir / "q.dat"), expected) << expected.size();
    // A leftover working file would show up here as a third name.
    EXPECT_EQ(Names(dir.path()), (std::set<std::string>{"q.txt", "q.dat"}));
  }
}

TEST(ToolTest, FailsWithAMessageAndWritesNothing) {
  const std::string usage = "\nusage: mkbase SOURCE.txt OUT.dat [--tail N]\n";
  const std::string tail_range = "mkbase: --tail takes a number from 1 to 360, not ";
  struct Case {
    std::vector<std::string> args;
    std::string message;  // how stderr starts
    // Rows that leave this out get a valid source, so their failure can come only from the
    // arguments or the paths.
    std::string source = GoodSource;
    std::string folder = "";  // made in the temporary folder first, when not empty
  };
  // 0 and 361 lie just outside the accepted range, whose ends, 1 and 360, the test above runs
  // successfully.
  const Case cases[] = {
      {{"DIR/q.txt", "DIR/q.dat"}, "mkbase: DIR/q.txt:2: expected \"A: \"", "Q\nA; a\n"},
      {{"DIR/none.txt", "DIR/q.dat"}, "mkbase: DIR/none.txt: cannot read: "},
      {{"DIR", "DIR/q.dat"}, "mkbase: DIR: cannot read: "},
      {{"DIR/q.txt", "DIR/no/q.dat"}, "mkbase: DIR/no/q.dat: cannot write: "},
      {{"DIR/q.txt", "DIR/sub"}, "mkbase: DIR/sub: cannot write: ", GoodSource, "sub"},
      {{"DIR/q.txt", "DIR/q.dat", "--tail", "0"}, tail_range + "\"0\"" + usage},
      {{"DIR/q.txt", "DIR/q.dat", "--tail", "361"}, tail_range + "\"361\"\n"},
      {{"DIR/q.txt", "DIR/q.dat", "--tail", "5x"}, tail_range + "\"5x\"\n"},
      {{"DIR/q.txt", "DIR/q.dat", "--tail", "-5"}, tail_range + "\"-5\"\n"},
      {{"DIR/q.txt", "DIR/q.dat", "--tail"}, "mkbase: --tail needs a number" + usage},
      {{"DIR/q.txt", "DIR/q.dat", "--tail", "1", "--tail", "2"}, "mkbase: --tail is given twice\n"},
      {{"DIR/q.txt", "DIR/q.dat", "-t"}, "mkbase: unknown option -t\n"},
      {{"DIR/q.txt"}, "mkbase: expected a source file and an output file" + usage},
      {{"DIR/q.txt", "DIR/q.dat", "DIR/r.dat"}, "mkbase: expected a source file and an output"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    WriteFile(dir / "q.txt", c.source);
    if (!c.folder.empty()) {
      std::filesystem::create_directory(dir / c.folder);
    }
    // Taken after the source and the folder are made, so that any difference afterwards is the
    // tool's doing.
    const std::set<std::string> before = Names(dir.path());
    std::ostringstream err;
    const std::vector<std::string> args = InDir(c.args, dir);
    EXPECT_EQ(RunTool(args, err), 1) << args[0];
    const std::string message = InDir({c.message}, dir)[0];
    // Only the beginning is compared, which leaves open the reason that follows "cannot read: " or
    // "cannot write: ".
    EXPECT_EQ(err.str().substr(0, message.size()), message);
    EXPECT_EQ(Names(dir.path()), before) << message;
  }
}

}  // namespace
}  // namespace mkbase
