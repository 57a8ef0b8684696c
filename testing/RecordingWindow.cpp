/*
 * Keeps what the viewer sends in public members for a test to inspect, and answers the file
 * chooser from a queue filled beforehand.
 */
#include "testing/RecordingWindow.h"

#include <utility>

namespace questions::testkit {

RecordingWindow::RecordingWindow() : show_answers_caption(ShowAnswerCaption) {
  // Stored directly rather than through SetFieldText, so field_writes still starts at 0 and Text,
  // whose at() throws on a missing key, works for these fields before any write.
  for (Field field : {Field::Question, Field::VariantA, Field::VariantB, Field::VariantC,
                      Field::VariantD, Field::Answer1}) {
    fields[field] = "";
  }
  fields[Field::NumL] = std::string(NoNumberText);
}

void RecordingWindow::SetFieldText(Field field, std::string_view windows1251) {
  fields[field].assign(windows1251);
  ++field_writes;
}

void RecordingWindow::SetFileLabel(std::optional<std::string_view> path) {
  label3_path = path;
}

void RecordingWindow::SetShowAnswersCaption(std::string_view caption) {
  show_answers_caption = std::string(caption);
}

void RecordingWindow::ShowMessage(std::string_view text) {
  messages.emplace_back(text);
}

std::optional<std::string> RecordingWindow::ExecuteOpenDialog() {
  if (chooser_answers.empty()) {
    return std::nullopt;
  }
  // Moved out before pop_front destroys the element; a queued nullopt is also returned, as a
  // cancelled dialog.
  std::optional<std::string> answer = std::move(chooser_answers.front());
  chooser_answers.pop_front();
  return answer;
}

void RecordingWindow::CloseMainWindow() {
  closed = true;
}

std::vector<std::string> RecordingWindow::TakeMessages() {
  return std::exchange(messages, {});
}

}  // namespace questions::testkit
