#pragma once

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "questions/Viewer.h"

namespace questions::testkit {

// A ViewerWindow that remembers what the viewer showed: the last text of every field, what Label3
// was told (the path it names, or nothing while no file is open), the caption of ShowAnswers,
// every message in order, and whether the main window was closed. The file chooser answers from
// `chooser_answers`, front first; when it is empty, it is cancelled.
class RecordingWindow final : public ViewerWindow {
 public:
  RecordingWindow();

  void SetFieldText(Field field, std::string_view windows1251) override;
  void SetFileLabel(std::optional<std::string_view> path) override;
  void SetShowAnswersCaption(std::string_view caption) override;
  void ShowMessage(std::string_view text) override;
  std::optional<std::string> ExecuteOpenDialog() override;
  void CloseMainWindow() override;

  const std::string& Text(Field field) const { return fields.at(field); }
  // Every message since the last call, and forgets them.
  std::vector<std::string> TakeMessages();

  std::map<Field, std::string> fields;
  int field_writes = 0;
  std::optional<std::string> label3_path;
  std::string show_answers_caption;
  std::vector<std::string> messages;
  std::deque<std::optional<std::string>> chooser_answers;
  bool closed = false;
};

}  // namespace questions::testkit
