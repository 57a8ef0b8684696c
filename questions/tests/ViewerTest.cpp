/*
 * Checks the viewer's commands against a window that records what it is told and a disk that can
 * be made to fail. The tests open bases of 361-byte records, run commands, and compare the fields,
 * messages and write count in the window with the offset the viewer stores. Offset and window can
 * disagree, because a command changes them in separate steps and a refusal or failure in between
 * keeps what was already done. Other tests fix the state that is left after a failed open or
 * close.
 */
#include "questions/Viewer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "testing/Bases.h"
#include "testing/ErrorMatchers.h"
#include "testing/FaultyFileSystem.h"
#include "testing/RecordingWindow.h"

namespace questions {
namespace {

using ::testing::AllOf;
using ::testing::Throws;
using testkit::FileLayerError;
using testkit::NumberedBase;
using testkit::RecordingWindow;
using testkit::SystemError;
using testkit::TempDir;
using testkit::WithText;
using testkit::WriteFile;
using Field = ViewerWindow::Field;
using Messages = std::vector<std::string>;

// "Вопрос <n>" in Windows-1251, the question of record n of a NumberedBase.
std::string QuestionOf(int n) {
  return "\xC2\xEE\xEF\xF0\xEE\xF1 " + std::to_string(n);
}

// The viewer is the last member because it is built from the window and the disk, which are
// therefore constructed before it and destroyed after it.
class ViewerTest : public ::testing::Test {
 protected:
  ViewerTest() { viewer_.FormCreate(); }

  std::string Write(const std::string& name, const std::string& bytes) {
    WriteFile(dir_ / name, bytes);
    return (dir_ / name).string();
  }
  // Opens `bytes` as a base through the file chooser.
  std::string Open(const std::string& bytes, const std::string& name = "base.dat") {
    const std::string path = Write(name, bytes);
    window_.chooser_answers.push_back(path);
    // The messages stay in the window, so a test can check what the opening itself reported, as
    // ShortFileTest does.
    viewer_.FileOpen();
    return path;
  }
  const std::string& Shown(Field field) const { return window_.Text(field); }
  Messages Take() { return window_.TakeMessages(); }
  // The state the viewer starts in, as the window shows it.
  void ExpectNoFileState() {
    EXPECT_TRUE(viewer_.NoFileOpen());
    EXPECT_EQ(viewer_.CurrentPos(), 0);
    EXPECT_EQ(window_.label3_path, std::nullopt);
    for (Field field : {Field::Question, Field::VariantA, Field::VariantB, Field::VariantC,
                        Field::VariantD, Field::Answer1}) {
      EXPECT_EQ(Shown(field), "");
    }
    // NumL shows "0" here, while the same offset 0 shows "1" once a base is open.
    EXPECT_EQ(Shown(Field::NumL), "0");
  }

  TempDir dir_;
  RecordingWindow window_;
  testkit::FaultyFileSystem disk_;  // a healthy disk until a test arms a fault
  ViewerState viewer_{window_, disk_};
};

// The commands are called through member pointers, so one loop checks that each of them gives
// exactly one message.
TEST_F(ViewerTest, CommandsThatNeedAFileRefuseWithoutOne) {
  const std::pair<const char*, void (ViewerState::*)()> commands[] = {
      {"Next", &ViewerState::NextClick},
      {"Prev", &ViewerState::PrevClick},
      {"ToB", &ViewerState::ToBClick},
      {"BitBtn1", &ViewerState::BitBtn1Click}};
  for (auto [name, command] : commands) {
    (viewer_.*command)();
    EXPECT_EQ(Take(), Messages{std::string(MsgNoFileOpen)}) << name;
  }
  // Without a file the offset 361 is not stored. With a file open, an offset that is refused for
  // being too large is stored.
  viewer_.ShowQuestion(361);
  EXPECT_EQ(Take(), Messages{std::string(MsgNoFileOpen)});
  EXPECT_EQ(window_.field_writes, 0);
  EXPECT_EQ(viewer_.CurrentPos(), 0);
  EXPECT_TRUE(viewer_.NoFileOpen());
}

// The question comes without padding, but a variant keeps its full 20 characters: "A1" and 18
// spaces.
TEST_F(ViewerTest, OpeningShowsTheFirstQuestionAndNamesTheFile) {
  const std::string path = Open(NumberedBase(3));
  EXPECT_EQ(window_.label3_path, path);
  EXPECT_EQ(Shown(Field::Question), QuestionOf(1));
  EXPECT_EQ(Shown(Field::VariantA), "A1" + std::string(18, ' '));
  EXPECT_EQ(Shown(Field::VariantD), "D1" + std::string(18, ' '));
  EXPECT_EQ(Shown(Field::NumL), "1");
  EXPECT_EQ(Shown(Field::Answer1), "") << "the answer is hidden";
  EXPECT_TRUE(Take().empty());
  EXPECT_FALSE(viewer_.NoFileOpen());
}

// Each letter in `steps` goes with the entry at the same place in `numbers`, the question that
// must be on show after that step. `tail` is the number of bytes after the last record.
struct NavigationCase {
  const char* name;
  int records;
  std::size_t tail;
  std::string steps;  // n: Next, p: Prev, t: ToB, e: BitBtn1
  std::vector<int> numbers;
};

void PrintTo(const NavigationCase& c, std::ostream* os) {
  *os << c.name << ": steps \"" << c.steps << "\" on " << c.records << " records";
}

class NavigationTest : public ViewerTest, public ::testing::WithParamInterface<NavigationCase> {};

TEST_P(NavigationTest, StepsAndWrapsRoundAtBothEnds) {
  const NavigationCase& c = GetParam();
  Open(NumberedBase(c.records, c.tail));
  // Stops the test before the loop could read past the end of `numbers`.
  ASSERT_EQ(c.steps.size(), c.numbers.size());
  for (std::size_t i = 0; i < c.steps.size(); ++i) {
    switch (c.steps[i]) {
      case 'n':
        viewer_.NextClick();
        break;
      case 'p':
        viewer_.PrevClick();
        break;
      case 't':
        viewer_.ToBClick();
        break;
      case 'e':
        viewer_.BitBtn1Click();
        break;
    }
    const int n = c.numbers[i];
    EXPECT_EQ(Shown(Field::NumL), std::to_string(n)) << "step " << i << " '" << c.steps[i] << "'";
    EXPECT_EQ(Shown(Field::Question), QuestionOf(n)) << "step " << i;
    // The offset is checked at each step beside the number and the question, since the three are
    // set separately and can differ.
    EXPECT_EQ(viewer_.CurrentPos(), (n - 1) * QuestionRecordSize);
  }
  EXPECT_TRUE(Take().empty());
}

// In "FiveRecords" the steps n, n, e lead from 1 to 2, 3 and 5, p and p back to 4 and 3, and t to
// 1. The tails are shorter than a record, the longest by a single byte, so they must not count as
// a question: with three records and 200 more bytes, e still shows 3.
INSTANTIATE_TEST_SUITE_P(
    Bases, NavigationTest,
    ::testing::Values(NavigationCase{"OneRecord", 1, 0, "npe", {1, 1, 1}},
                      NavigationCase{"FiveRecords", 5, 0, "nnepptnpn", {2, 3, 5, 4, 3, 1, 2, 1, 2}},
                      NavigationCase{"WrapForward", 3, 0, "ennn", {3, 1, 2, 3}},
                      NavigationCase{"WrapBackward", 3, 0, "ppp", {3, 2, 1}},
                      NavigationCase{"TailIsNeverShown", 3, 200, "ennpe", {3, 1, 2, 1, 3}},
                      NavigationCase{"TailOfOneByte", 2, 1, "nnpp", {2, 1, 2, 1}},
                      NavigationCase{"TailOf360Bytes", 2, 360, "pne", {2, 1, 2}}),
    [](const auto& row) { return row.param.name; });

// The base ends at 4 * 361 + 100 = 1544. Offset 1444 lies inside the file but has only 100 bytes
// after it, and 3249 lies beyond the end; both are refused in the same way.
TEST_F(ViewerTest, ARefusedOffsetIsStoredAndTheWindowKeepsTheQuestion) {
  Open(NumberedBase(4, 100));
  viewer_.NextClick();
  const int writes = window_.field_writes;
  for (std::int64_t offset : {4 * QuestionRecordSize, 9 * QuestionRecordSize}) {
    viewer_.ShowQuestion(offset);
    EXPECT_EQ(Take(), Messages{std::string(MsgNumberTooLarge)});
    EXPECT_EQ(viewer_.CurrentPos(), offset);
    EXPECT_EQ(window_.field_writes, writes) << "nothing in the window changes";
  }
  // Prev steps back one record from the refused offset: its number shows, the record is refused.
  viewer_.PrevClick();
  // Prev writes the number before it shows the record. From the stored offset 9 * 361 it steps to
  // 8 * 361, which is number 9, and the record there is refused, so number and question no longer
  // belong together.
  EXPECT_EQ(Shown(Field::NumL), "9");
  EXPECT_EQ(Shown(Field::Question), QuestionOf(2));
  EXPECT_EQ(Take(), Messages{std::string(MsgNumberTooLarge)});
  viewer_.NextClick();
  EXPECT_EQ(Shown(Field::NumL), "1") << "Next from beyond the end wraps to the first question";
  // Offset 1444 is one record past the last question, so Prev from there lands on question 4 and
  // number and question agree again.
  viewer_.ShowQuestion(4 * QuestionRecordSize);
  Take();
  viewer_.PrevClick();
  EXPECT_EQ(Shown(Field::NumL), "4");
  EXPECT_EQ(Shown(Field::Question), QuestionOf(4));
}

// The sizes are an empty file, one byte, and one byte less than a record.
class ShortFileTest : public ViewerTest, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(ShortFileTest, HoldsNoQuestion) {
  // A good base is opened first and moved to question 2, so that leftovers in the window can be
  // told from anything the short file writes.
  Open(NumberedBase(2));
  viewer_.NextClick();
  const std::string path = Open(std::string(GetParam(), 'x'), "short.dat");
  EXPECT_EQ(window_.label3_path, path);
  EXPECT_EQ(Take(), Messages{std::string(MsgNumberTooLarge)}) << "shown once";
  EXPECT_EQ(Shown(Field::Question), QuestionOf(2)) << "the window keeps the previous question";
  EXPECT_EQ(Shown(Field::NumL), "2");
  viewer_.NextClick();
  viewer_.ToBClick();
  EXPECT_EQ(Take(), (Messages{std::string(MsgNumberTooLarge), std::string(MsgNumberTooLarge)}));

  // Prev from the first question wraps to the last record. With no whole record, that one would
  // start at (0 - 1) * 361 = -361, and the seek throws. NumL has been set to "0" by then.
  EXPECT_THAT([&] { viewer_.PrevClick(); }, Throws<EInOutError>(FileLayerError(ErrNegativeSeek)));
  EXPECT_EQ(Shown(Field::NumL), "0");
  EXPECT_EQ(viewer_.CurrentPos(), -QuestionRecordSize);

  // The 7 is a marker that no command here would write, so finding it afterwards proves that
  // BitBtn1 did not touch NumL. ToB resets the offset first, so the -361 checked below comes from
  // BitBtn1 and not from Prev.
  window_.SetFieldText(Field::NumL, "7");
  viewer_.ToBClick();
  Take();
  EXPECT_THAT([&] { viewer_.BitBtn1Click(); },
              Throws<EInOutError>(FileLayerError(ErrNegativeSeek)));
  EXPECT_EQ(Shown(Field::NumL), "7") << "BitBtn1 leaves NumL alone";
  EXPECT_EQ(viewer_.CurrentPos(), -QuestionRecordSize);
  EXPECT_TRUE(Take().empty());
}

INSTANTIATE_TEST_SUITE_P(Sizes, ShortFileTest, ::testing::Values(0, 1, 360), [](const auto& row) {
  return "Of" + std::to_string(row.param) + "Bytes";
});

// The switch starts hidden, so the three clicks before the opening leave the answer shown. It
// belongs to the viewer and not to the file, and opening a base does not reset it.
TEST_F(ViewerTest, TheAnswerSwitchWorksWithAndWithoutAFile) {
  viewer_.ShowAnswersClick();
  EXPECT_EQ(window_.show_answers_caption, "Убрать");
  EXPECT_EQ(Shown(Field::Answer1), "");
  viewer_.ShowAnswersClick();
  EXPECT_EQ(window_.show_answers_caption, "Ответ");
  viewer_.ShowAnswersClick();

  Open(NumberedBase(5));
  EXPECT_EQ(Shown(Field::Answer1), "A") << "opening with the answer shown shows it at once";
  viewer_.NextClick();
  EXPECT_EQ(Shown(Field::Answer1), "B");
  viewer_.BitBtn1Click();
  // Question 5 has the same answer letter as question 1.
  EXPECT_EQ(Shown(Field::Answer1), "A");
  viewer_.ShowAnswersClick();
  EXPECT_EQ(Shown(Field::Answer1), "");
  EXPECT_EQ(window_.show_answers_caption, "Ответ");
  // Prev and Next return to question 5, so the last click must bring back its letter A. The offset
  // has changed twice in between while the answer stayed hidden.
  viewer_.PrevClick();
  viewer_.NextClick();
  EXPECT_EQ(Shown(Field::Answer1), "") << "stays hidden while moving";
  viewer_.ShowAnswersClick();
  EXPECT_EQ(Shown(Field::Answer1), "A");
  EXPECT_TRUE(Take().empty());
}

// With no answer queued, the chooser acts as if it had been cancelled. This is checked with no
// file open and then with question 3 on show, where the write count proves that not even the same
// values were written again.
TEST_F(ViewerTest, CancellingTheChooserChangesNothing) {
  viewer_.FileOpen();
  EXPECT_TRUE(viewer_.NoFileOpen());
  EXPECT_EQ(window_.field_writes, 0);

  Open(NumberedBase(5));
  viewer_.NextClick();
  viewer_.NextClick();
  const int writes = window_.field_writes;
  const std::optional<std::string> label = window_.label3_path;
  viewer_.FileOpen();
  EXPECT_EQ(viewer_.CurrentPos(), 2 * QuestionRecordSize);
  EXPECT_EQ(window_.field_writes, writes);
  EXPECT_EQ(window_.label3_path, label);
  EXPECT_TRUE(viewer_.FileIsOpen());
  EXPECT_TRUE(Take().empty());
}

TEST_F(ViewerTest, AFileChangedBetweenCommandsIsSeenByTheNextOne) {
  const std::string path = Open(NumberedBase(2));
  viewer_.BitBtn1Click();
  EXPECT_EQ(Shown(Field::NumL), "2");
  // Written to the same path while the viewer has the file open. The next command shows question
  // 6, so the length is asked anew and not remembered from the opening.
  WriteFile(path, NumberedBase(6));  // the same file, grown
  viewer_.BitBtn1Click();
  EXPECT_EQ(Shown(Field::NumL), "6");
  std::filesystem::resize_file(path, 3 * QuestionRecordSize);
  viewer_.NextClick();
  // The offset is still that of question 6 when three records are left. Next therefore starts
  // beyond the new end and wraps to the first question.
  EXPECT_EQ(Shown(Field::NumL), "1") << "Next past the new end wraps";
  viewer_.PrevClick();
  EXPECT_EQ(Shown(Field::NumL), "3");
  std::filesystem::resize_file(path, 0);
  viewer_.ToBClick();
  EXPECT_EQ(Take(), Messages{std::string(MsgNumberTooLarge)});
}

// The previous file is closed before the new one is tried, so a failure cannot fall back to it.
// Fields, label and offset return to their starting values, and only the answer switch keeps its
// setting.
TEST_F(ViewerTest, AFailedOpenReturnsToTheNoFileState) {
  viewer_.ShowAnswersClick();
  Open(NumberedBase(3));
  viewer_.NextClick();
  window_.chooser_answers.push_back((dir_ / "missing.dat").string());
  EXPECT_THAT(
      [&] { viewer_.FileOpen(); },
      Throws<EInOutError>(AllOf(FileLayerError(ErrFileNotFound), WithText("File not found"))));
  EXPECT_FALSE(viewer_.FileIsOpen()) << "the previous file was closed";
  ExpectNoFileState();
  EXPECT_TRUE(viewer_.AnswerShown()) << "the answer switch stays as it was";
  viewer_.NextClick();
  EXPECT_EQ(Take(), Messages{std::string(MsgNoFileOpen)});
  Open(NumberedBase(3));
  EXPECT_EQ(Shown(Field::Question), QuestionOf(1));
}

// A path that comes from elsewhere than the chooser (the command line, a drop) is opened as the
// chooser's choice is: a second viewer, whose chooser returns the path, shows the same and fails
// the same, one step after another.
TEST_F(ViewerTest, OpeningAPathIsOpeningTheChoosersChoice) {
  std::filesystem::create_directory(dir_ / "folder");
  // The order matters: the missing file and the folder are tried after an earlier path, and the
  // last base is opened after a failure, so each outcome is also checked as the starting point for
  // the next.
  const std::string paths[] = {Write("base.dat", NumberedBase(3)), (dir_ / "missing.dat").string(),
                               Write("short.dat", std::string(100, 'x')),
                               (dir_ / "folder").string(), Write("other.dat", NumberedBase(2))};
  RecordingWindow chosen_window;
  ViewerState chosen(chosen_window);
  chosen.FormCreate();
  chosen.ShowAnswersClick();
  viewer_.ShowAnswersClick();
  for (const std::string& path : paths) {
    chosen_window.chooser_answers.push_back(path);
    std::string failure;
    // Both strings stay empty when nothing is thrown, so comparing them also catches the case
    // where just one of the viewers fails.
    std::string chosen_failure;
    try {
      viewer_.OpenFile(path);
    } catch (const EInOutError& error) {
      failure = error.what();
    }
    try {
      chosen.FileOpen();
    } catch (const EInOutError& error) {
      chosen_failure = error.what();
    }
    EXPECT_EQ(failure, chosen_failure) << path;
    EXPECT_EQ(window_.fields, chosen_window.fields) << path;
    EXPECT_EQ(window_.label3_path, chosen_window.label3_path) << path;
    EXPECT_EQ(Take(), chosen_window.TakeMessages()) << path;
    EXPECT_EQ(viewer_.NoFileOpen(), chosen.NoFileOpen()) << path;
    EXPECT_EQ(viewer_.FileIsOpen(), chosen.FileIsOpen()) << path;
    viewer_.NextClick();
    chosen.NextClick();
    EXPECT_EQ(window_.fields, chosen_window.fields) << "the next command after " << path;
  }
  // Opening the last base shows question 1, and the Next at the end of the loop moves on to
  // question 2.
  EXPECT_EQ(Shown(Field::Question), QuestionOf(2)) << "the last base is open and browsed";
}

// True is expected for what exists but is not a regular file. A missing file, or one in a missing
// folder, gives false, so that opening it reports the real error.
TEST_F(ViewerTest, RefusesToOpenWhatIsNoFileAndNothingElse) {
  std::filesystem::create_directory(dir_ / "folder");
  EXPECT_TRUE(viewer_.RefusesToOpen((dir_ / "folder").string()));
#ifndef _WIN32
  // Opening a FIFO for reading normally waits until a writer opens it too, so the answer has to
  // come without opening it.
  ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);
  EXPECT_TRUE(viewer_.RefusesToOpen((dir_ / "fifo").string()));
#endif
  EXPECT_TRUE(viewer_.RefusesToOpen("/"));
  // Whether these open is for the open to find out, and to tell.
  EXPECT_FALSE(viewer_.RefusesToOpen(Write("base.dat", NumberedBase(1))));
  EXPECT_FALSE(viewer_.RefusesToOpen((dir_ / "missing.dat").string()));
  EXPECT_FALSE(viewer_.RefusesToOpen((dir_ / "missing" / "base.dat").string()));
  EXPECT_FALSE(viewer_.FileIsOpen());
  EXPECT_EQ(window_.field_writes, 0);
}

TEST_F(ViewerTest, ExitClosesTheFileAndTheMainWindow) {
  viewer_.FileExit();
  EXPECT_TRUE(window_.closed);
  EXPECT_TRUE(Take().empty());

  // A second window and viewer are needed, because `closed` is already set in the first window by
  // the exit without a file.
  RecordingWindow window;
  ViewerState viewer(window);
  viewer.FormCreate();
  window.chooser_answers.push_back(Write("b.dat", NumberedBase(1)));
  viewer.FileOpen();
  ASSERT_TRUE(viewer.FileIsOpen());
  viewer.FileExit();
  EXPECT_FALSE(viewer.FileIsOpen());
  EXPECT_TRUE(window.closed);
}

// The system releases a file even when close() reports a failure, so after one the viewer has no
// file: it says so, and the next command asks for one instead of failing for ever.
TEST_F(ViewerTest, AFailedCloseWhenOpeningAnotherFileLeavesNoFileOpen) {
  // With the switch on, Answer1 holds a letter before the failure, so the empty field checked
  // later shows that it was cleared.
  viewer_.ShowAnswersClick();
  Open(NumberedBase(3));
  viewer_.NextClick();
  disk_.close_error = testkit::DiskFault;
  window_.chooser_answers.push_back(Write("other.dat", NumberedBase(5)));
  // The error comes from closing the old base. The chosen file exists and could be read, but it is
  // not opened after that.
  EXPECT_THAT([&] { viewer_.FileOpen(); }, Throws<EInOutError>(SystemError(testkit::DiskFault)));
  EXPECT_FALSE(viewer_.FileIsOpen());
  ExpectNoFileState();
  EXPECT_TRUE(window_.chooser_answers.empty()) << "the chooser ran once";
  disk_.close_error = 0;
  viewer_.NextClick();
  EXPECT_EQ(Take(), Messages{std::string(MsgNoFileOpen)});
  viewer_.FileExit();
  EXPECT_TRUE(window_.closed) << "with no file, F10 ends at once";
}

TEST_F(ViewerTest, AFailedCloseOnExitKeepsTheWindowAndTheNextExitEnds) {
  Open(NumberedBase(3));
  viewer_.NextClick();
  disk_.close_error = testkit::DiskFault;
  EXPECT_THAT([&] { viewer_.FileExit(); }, Throws<EInOutError>(SystemError(testkit::DiskFault)));
  // The window closes only after the file has been closed without an error, so a failed exit
  // leaves the user with a window that shows no file.
  EXPECT_FALSE(window_.closed);
  EXPECT_FALSE(viewer_.FileIsOpen());
  ExpectNoFileState();
  viewer_.PrevClick();
  EXPECT_EQ(Take(), Messages{std::string(MsgNoFileOpen)});
  // The disk is still set to fail on close. This exit succeeds because no file is left to be
  // closed.
  viewer_.FileExit();
  EXPECT_TRUE(window_.closed);
  EXPECT_TRUE(Take().empty());
}

// A length query that fails ends a command at that step; what the steps before it did stays.
struct LengthFailureCase {
  const char* name;
  int from;  // the question shown when the length query fails
  void (ViewerState::*command)();
  int numl_after_failure;  // the number NumL shows once the command has failed
  void (ViewerState::*next_command)();
  int shown_next;  // the question the next command shows on a healthy disk
};

void PrintTo(const LengthFailureCase& c, std::ostream* os) {
  *os << c.name;
}

class LengthFailureTest : public ViewerTest,
                          public ::testing::WithParamInterface<LengthFailureCase> {};

TEST_P(LengthFailureTest, LeavesWhatTheStepsBeforeItDid) {
  const LengthFailureCase& c = GetParam();
  Open(NumberedBase(5));
  // Goes to question `from` with from - 1 steps, all before the fault is armed.
  for (int n = 1; n < c.from; ++n) {
    viewer_.NextClick();
  }
  const int writes = window_.field_writes;
  disk_.fstat_error = testkit::DiskFault;
  EXPECT_THAT([&] { (viewer_.*c.command)(); },
              Throws<EInOutError>(SystemError(testkit::DiskFault)));
  EXPECT_EQ(Shown(Field::NumL), std::to_string(c.numl_after_failure));
  EXPECT_EQ(Shown(Field::Question), QuestionOf(c.from)) << "the window keeps the question";
  disk_.fstat_error = 0;
  (viewer_.*c.next_command)();
  EXPECT_EQ(Shown(Field::NumL), std::to_string(c.shown_next));
  EXPECT_EQ(Shown(Field::Question), QuestionOf(c.shown_next));
  EXPECT_GT(window_.field_writes, writes);
  EXPECT_TRUE(Take().empty());
}

// A failed Next from question 1 keeps the offset 361 while the window still shows 1. A second Next
// then goes to 722 and shows 3, skipping question 2 in the window, and a Prev goes to 0 and shows
// 1. In the last case BitBtn1 fails before it changes the offset of question 2, so Prev shows 1.
INSTANTIATE_TEST_SUITE_P(
    Commands, LengthFailureTest,
    ::testing::Values(
        // Next has already advanced CurrentPos when the length is asked.
        LengthFailureCase{"NextThenNext", 1, &ViewerState::NextClick, 1, &ViewerState::NextClick,
                          3},
        LengthFailureCase{"NextThenPrev", 1, &ViewerState::NextClick, 1, &ViewerState::PrevClick,
                          1},
        LengthFailureCase{"NextThenToB", 1, &ViewerState::NextClick, 1, &ViewerState::ToBClick, 1},
        // ShowQuestion has stored the offset 0 when the length is asked.
        LengthFailureCase{"ToBThenNext", 3, &ViewerState::ToBClick, 3, &ViewerState::NextClick, 2},
        // Prev from question 1 asks the length to wrap, before anything changes.
        LengthFailureCase{"PrevFromFirstThenNext", 1, &ViewerState::PrevClick, 1,
                          &ViewerState::NextClick, 2},
        // Prev from question 3 has put 2 into NumL before ShowQuestion asks the length.
        LengthFailureCase{"PrevThenNext", 3, &ViewerState::PrevClick, 2, &ViewerState::NextClick,
                          3},
        LengthFailureCase{"LastThenPrev", 2, &ViewerState::BitBtn1Click, 2, &ViewerState::PrevClick,
                          1}),
    [](const auto& row) { return std::string(row.param.name); });

// The number is offset / 361 + 1, with the division rounding towards zero. So -1 gives 0 + 1 = 1,
// the same as offset 0, while -361 gives -1 + 1 = 0. The last row gives a number above the 32-bit
// signed range, which shows that the result is not narrowed.
TEST(NumberTextTest, IsTheOffsetsRecordNumber) {
  const std::pair<std::int64_t, const char*> cases[] = {
      {0, "1"},
      {360, "1"},
      {361, "2"},
      {722, "3"},
      {-361, "0"},
      {-1, "1"},
      {-722, "-1"},
      {std::int64_t{2147483647} / 361 * 361, "5948709"},
      {std::int64_t{1} << 40, "3045738582"}};
  for (auto [offset, text] : cases) {
    EXPECT_EQ(NumberTextFor(offset), text) << offset;
  }
}

}  // namespace
}  // namespace questions
