/*
 * Moves through the question file by byte offset and puts one record at a time on the screen. The
 * navigation commands work out an offset and pass it to ShowQuestion, which stores it, has GetQ
 * fill the shared texts and then writes the fields. The commands that need a file first go through
 * RefusedWithoutFile, so the no-file flag must be cleared before a record can be shown. Opening
 * and closing keep that flag, the position and the label in step, also when the file layer throws.
 */
#include "questions/Viewer.h"

#include <array>

namespace questions {

namespace {

using Field = ViewerWindow::Field;

// Indexed in parallel with the variants of a record: entry v is the field that receives
// Variants[v].
constexpr std::array<Field, VariantCount> VariantFields = {Field::VariantA, Field::VariantB,
                                                           Field::VariantC, Field::VariantD};

}  // namespace

std::string NumberTextFor(std::int64_t offset) {
  // Numbers start at 1: offset 722 gives 722 / 361 + 1 = 3.
  return std::to_string(offset / QuestionRecordSize + 1);
}

ViewerState::ViewerState(ViewerWindow& window, FileSystem& fs)
    : window_(window), fs_(fs), question_file_(fs) {}

void ViewerState::FormCreate() {
  current_pos_ = 0;
  no_file_open_ = true;
}

bool ViewerState::RefusedWithoutFile() {
  if (no_file_open_) {
    window_.ShowMessage(MsgNoFileOpen);
  }
  return no_file_open_;
}

void ViewerState::ShowNumberText() {
  number_text_ = NumberTextFor(current_pos_);
  window_.SetFieldText(Field::NumL, number_text_);
}

std::int64_t ViewerState::QuestionFileSize() {
  return question_file_.Length();
}

void ViewerState::GetQ(std::int64_t offset, QuestionTexts& texts) {
  if (QuestionFileSize() < offset + QuestionRecordSize) {
    window_.ShowMessage(MsgGetQEndOfFile);
    return;
  }
  // Decoding an empty prefix first means that a Seek or Read that throws does not leave the
  // previous record's texts looking like this one's.
  DecodeRecordPrefix({}, texts);
  question_file_.Seek(offset);
  std::array<char, RecordReadSize> bytes;
  const std::size_t got = question_file_.Read(bytes);
  DecodeRecordPrefix(std::span<const char>(bytes.data(), got), texts);
  // Checked after decoding, so a short read still leaves the part that arrived in the texts.
  if (got < bytes.size()) {
    throw EInOutError(ErrReadBeyondEnd);
  }
}

void ViewerState::ShowQuestion(std::int64_t offset) {
  if (RefusedWithoutFile()) {
    return;
  }
  // Stored before the length check, so a number that is too large still moves the position, and
  // Next or Previous continues from there.
  current_pos_ = offset;
  if (QuestionFileSize() < current_pos_ + QuestionRecordSize) {
    window_.ShowMessage(MsgNumberTooLarge);
    return;
  }
  GetQ(current_pos_, texts_);
  window_.SetFieldText(Field::Question, texts_.Question);
  for (std::size_t v = 0; v < VariantCount; ++v) {
    window_.SetFieldText(VariantFields[v], texts_.Variants[v]);
  }
  if (answer_shown_) {
    window_.SetFieldText(Field::Answer1, texts_.Answer);
  }
  ShowNumberText();
}

void ViewerState::NextClick() {
  if (RefusedWithoutFile()) {
    return;
  }
  current_pos_ += QuestionRecordSize;
  // Past the last complete record the position wraps to the first: with 10 records, 3249 + 361 =
  // 3610 leaves no room for another.
  if (QuestionFileSize() < current_pos_ + QuestionRecordSize) {
    current_pos_ = 0;
  }
  ShowQuestion(current_pos_);
}

void ViewerState::PrevClick() {
  if (RefusedWithoutFile()) {
    return;
  }
  if (current_pos_ - QuestionRecordSize < 0) {
    // Steps to the end of the last complete record, so that the subtraction below lands on its
    // start: 3610 bytes give 3610, then 3249.
    current_pos_ = QuestionFileSize() / QuestionRecordSize * QuestionRecordSize;
  }
  current_pos_ -= QuestionRecordSize;
  // The number changes even if showing the record then fails.
  ShowNumberText();
  ShowQuestion(current_pos_);
}

void ViewerState::ToBClick() {
  if (RefusedWithoutFile()) {
    return;
  }
  ShowQuestion(0);
}

void ViewerState::BitBtn1Click() {
  if (RefusedWithoutFile()) {
    return;
  }
  // Division drops an incomplete tail: 4000 bytes hold 11 records, so the last starts at 3610.
  ShowQuestion((QuestionFileSize() / QuestionRecordSize - 1) * QuestionRecordSize);
}

void ViewerState::ShowAnswersClick() {
  answer_shown_ = !answer_shown_;
  window_.SetShowAnswersCaption(answer_shown_ ? HideAnswerCaption : ShowAnswerCaption);
  // Uses the texts already held, so switching needs no file access.
  window_.SetFieldText(Field::Answer1, answer_shown_ ? std::string_view(texts_.Answer) : "");
}

// The answer switch and its button caption are left as they are.
void ViewerState::ResetToNoFile() {
  no_file_open_ = true;
  current_pos_ = 0;
  texts_ = QuestionTexts{};
  number_text_ = std::string(NoNumberText);
  window_.SetFileLabel(std::nullopt);
  window_.SetFieldText(Field::Question, "");
  for (Field variant : VariantFields) {
    window_.SetFieldText(variant, "");
  }
  window_.SetFieldText(Field::Answer1, "");
  window_.SetFieldText(Field::NumL, number_text_);
}

void ViewerState::FileOpen() {
  if (const std::optional<std::string> path = window_.ExecuteOpenDialog()) {
    OpenFile(*path);
  }
}

bool ViewerState::RefusesToOpen(const std::string& path) const {
  return NamesSomethingElseThanAFile(fs_, path);
}

void ViewerState::OpenFile(const std::string& path) {
  current_pos_ = 0;
  if (!no_file_open_) {
    CloseFile();
  }
  no_file_open_ = false;
  window_.SetFileLabel(path);
  try {
    question_file_.Open(path);
  } catch (const EInOutError&) {
    // Left open, every later command would fail on the closed file; the viewer goes back to the
    // state it starts in, so the next command asks for a file instead.
    ResetToNoFile();
    throw;
  }
  // Outside the try block: a failure to read the first record leaves the file open.
  ShowQuestion(0);
}

void ViewerState::FileExit() {
  // IsOpen() as well: after an exit the window may still be asked to exit again.
  if (!no_file_open_ && question_file_.IsOpen()) {
    CloseFile();
  }
  window_.CloseMainWindow();
}

void ViewerState::CloseFile() {
  try {
    question_file_.Close();
  } catch (const EInOutError&) {
    // The system releases the descriptor even when close() fails, so "the file as it was" cannot
    // be had: the viewer says that no file is open, and the next command asks for one.
    ResetToNoFile();
    throw;
  }
}

}  // namespace questions
