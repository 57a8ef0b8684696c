#pragma once

// How data flows. The main window turns each user event into one command of ViewerState
// (FileOpen, NextClick, ...). A command asks the QuestionFile for its length, reads at most one
// record with GetQ and hands the record's texts to the screen through ViewerWindow, the one port
// of this library to the windows, which the main window implements. The search window's two
// operations, FindNext and GoToNumber, are commands of ViewerState too (Search.cpp); they read the
// file the same way and show what they find only through ShowQuestion. Record texts travel as the
// file's own Windows-1251 bytes and are decoded by the window; the system's own texts (messages,
// captions) are UTF-8. Label3 gets a state rather than a text, the open file's path or that no
// file is open, and the window words and colours it. Nothing of the file is kept between two
// commands but the texts of the last record read. A failure of the file layer leaves the running
// command as EInOutError at the failing step; what the steps before it did stays done, and the
// window shows the failure's text.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "questions/QuestionFile.h"

namespace questions {

// The system's own texts.
inline constexpr std::string_view MsgNoFileOpen = "Не открыт файл!!! Сначала откройте файл (F2)";
inline constexpr std::string_view MsgNumberTooLarge = "Номер вопроса слишком велик!";
inline constexpr std::string_view MsgGetQEndOfFile = "GetQ - Достигнут конец файла!";
inline constexpr std::string_view ShowAnswerCaption = "Ответ";
inline constexpr std::string_view HideAnswerCaption = "Убрать";
inline constexpr std::string_view NoNumberText = "0";

// The screen as the viewer sees it. The main window implements it and lives longer than the
// ViewerState that writes to it. Calls come on the user-interface thread only.
class ViewerWindow {
 public:
  enum class Field { Question, VariantA, VariantB, VariantC, VariantD, Answer1, NumL };

  ViewerWindow(const ViewerWindow&) = delete;
  ViewerWindow& operator=(const ViewerWindow&) = delete;

  // Replaces the text of an edit field. `windows1251` holds record bytes (any byte, zero
  // included) or ASCII digits.
  virtual void SetFieldText(Field field, std::string_view windows1251) = 0;
  // Has Label3 name the open file, `path` as the file chooser or the caller gave it (its bytes, in
  // the encoding of file names), or say that no file is open (nothing).
  virtual void SetFileLabel(std::optional<std::string_view> path) = 0;
  // Sets the caption of the ShowAnswers button (UTF-8).
  virtual void SetShowAnswersCaption(std::string_view caption) = 0;
  // Shows `text` (UTF-8) in the modal message box; returns once the user has closed it.
  virtual void ShowMessage(std::string_view text) = 0;
  // Runs the modal file chooser: the chosen path, or nothing when the user cancelled.
  virtual std::optional<std::string> ExecuteOpenDialog() = 0;
  // Closes the main window, which ends the program once control is back in the event loop.
  virtual void CloseMainWindow() = 0;

 protected:
  ViewerWindow() = default;
  ~ViewerWindow() = default;
};

// The viewer's one state for the whole run: the open question file, the position, the answer
// switch and the texts of the last record read. Every command runs to its end or stops at the
// step that threw EInOutError; a command that needs a file shows MsgNoFileOpen while none is open.
// Offsets are 64-bit, so no sum of them overflows; for files under 2 GiB every value equals the
// 32-bit one.
class ViewerState {
 public:
  // `window` and `fs` must outlive the state.
  explicit ViewerState(ViewerWindow& window, FileSystem& fs = FileSystem::Native());
  ViewerState(const ViewerState&) = delete;
  ViewerState& operator=(const ViewerState&) = delete;

  // The commands, named after the main window's handlers that run them.
  void FormCreate();
  // Runs the chooser and opens the chosen file with OpenFile; a cancelled chooser changes nothing.
  void FileOpen();
  // Opens `path` as FileOpen opens the chosen file, wherever the path came from: closes the open
  // file, names `path` in Label3 as it is given and shows the first question. When closing or
  // opening fails, the viewer is back in its no-file state (empty fields, "0", Label3 told that no
  // file is open) and the failure is rethrown: the system has released the old file even when
  // closing it failed.
  void OpenFile(const std::string& path);
  // Whether OpenFile would refuse `path` whatever the permissions say: it names a folder or
  // something else that is not a regular file. Asks the file system and changes nothing.
  bool RefusesToOpen(const std::string& path) const;
  // Closes the open file and then the main window. When closing fails, the viewer is back in its
  // no-file state, the main window stays and the failure is rethrown; the next FileExit ends.
  void FileExit();
  void NextClick();
  void PrevClick();
  void ToBClick();
  void BitBtn1Click();
  void ShowAnswersClick();

  // The search window's operations; both show MsgOpenFileFirst (Search.h) without a file.
  //
  // Looks forward from the record after CurrentPos for the first complete record whose question
  // (when `in_questions`) or one of whose variants (when `in_variants`) contains `text`, and shows
  // it with ShowQuestion. `text` is Windows-1251 bytes, compared exactly. Shows MsgEndOfFile,
  // changing nothing, when no further record matches; never wraps. The outcome is that of reading
  // record by record with GetQ, on a failing disk too: a failed read ends the search only at the
  // first record whose read part cannot be read, and the unread part of a record is never needed.
  // Reads the file in large blocks within the call and keeps nothing after it.
  void FindNext(std::string_view text, bool in_questions, bool in_variants);
  // Shows question n, the record at (n - 1) * 361, when `number_text` is a valid number (see
  // ParseQuestionNumber); otherwise MsgEnterNumber.
  void GoToNumber(std::string_view number_text);

  // Stores `offset` as CurrentPos, then reads the record there and puts it on screen, or shows
  // MsgNumberTooLarge when no complete record starts there.
  void ShowQuestion(std::int64_t offset);

  // Reads the record at `offset` into `texts`, or shows MsgGetQEndOfFile and leaves them alone
  // when the record does not lie wholly within the file. On a failed read the texts hold what was
  // read; the answer letter keeps its value.
  void GetQ(std::int64_t offset, QuestionTexts& texts);
  // The current length of the question file, asked anew.
  std::int64_t QuestionFileSize();

  std::int64_t CurrentPos() const noexcept { return current_pos_; }
  bool NoFileOpen() const noexcept { return no_file_open_; }
  bool AnswerShown() const noexcept { return answer_shown_; }
  const QuestionTexts& Texts() const noexcept { return texts_; }
  const std::string& NumberText() const noexcept { return number_text_; }
  // Whether the question file is open. While a file is shown it is; it is not before the first
  // FileOpen, after a failure that lost the file, and after FileExit.
  bool FileIsOpen() const noexcept { return question_file_.IsOpen(); }

 private:
  // Shows MsgNoFileOpen and returns true when no file is open.
  bool RefusedWithoutFile();
  // Closes the question file; when that fails, goes to the no-file state and rethrows.
  void CloseFile();
  // The search's slow path: tests the `count` records from `first` one by one with GetQ, as
  // FindNext would without its blocks. True when the search ended there: a match was shown or the
  // end of the file was reported.
  bool FindRecordByRecord(std::int64_t first, std::int64_t count, std::string_view text,
                          bool in_questions, bool in_variants);
  void ShowNumberText();
  void ResetToNoFile();

  ViewerWindow& window_;
  FileSystem& fs_;
  std::int64_t current_pos_ = 0;
  bool answer_shown_ = false;
  bool no_file_open_ = true;
  QuestionFile question_file_;
  QuestionTexts texts_;
  std::string number_text_;
};

// The decimal question number shown for `offset`: offset / 361 + 1, truncating toward zero.
std::string NumberTextFor(std::int64_t offset);

}  // namespace questions
