#pragma once

#include <QAccessible>
#include <QLineEdit>
#include <QObject>
#include <QString>
#include <optional>
#include <string_view>

#include "questions/Viewer.h"

class QFocusEvent;
class QWidget;

// What the windows tell screen readers beyond what Qt tells of their controls by itself.
namespace accessibility {

// Screen readers take `window` (a top-level window) for a window of the role `role`, a dialog
// for instance, whatever its class; its name stays its caption. Call it before anything tells
// them of the window (its caption or description set, or shown): they keep what they learnt.
void SetWindowRole(QWidget& window, QAccessible::Role role);

// Has screen readers speak `text` at once, wherever the keyboard focus is, without moving it and
// without changing anything on screen. `context` is a widget of the window it concerns. With Qt
// 6.8 or later it is an announcement; before, a notification (an object that a screen reader
// reads when it appears) that comes and goes within the call.
void Announce(QWidget& context, const QString& text);

// A single-line edit field that screen readers name before they read its text when it gets the
// focus by the keyboard. Qt selects the text of a field reached by Tab, as the platform does, but
// tells screen readers of the selection before it tells them of the new focus; they then read the
// text first, and of an empty field that takes typing, nothing at all. This field selects its
// text just after it has the focus.
class FieldEdit final : public QLineEdit {
  Q_OBJECT

 public:
  explicit FieldEdit(QWidget* parent);

 protected:
  void focusInEvent(QFocusEvent* event) override;
};

// Tells screen readers what a command of the viewer has put on the main window, once the command
// is over: the file label when it changed, the question number and the question when a question
// was shown, the answer letter when it appeared or changed, and that the answer was hidden. What
// a command changed is told once, in one announcement, and only while a window of the program is
// active with no modal window open (a box is read by itself); otherwise as soon as one is. The
// main window reports every change of its fields here.
class QuestionAnnouncer final : public QObject {
  Q_OBJECT

 public:
  // `main_window` owns the announcer.
  explicit QuestionAnnouncer(QWidget& main_window);

  void FieldChanged(questions::ViewerWindow::Field field, const QString& text);
  // Label3 now says `caption`, which names the open file when `file_open`, or says that no file
  // is open.
  void FileLabelChanged(const QString& caption, bool file_open);
  void ShowAnswersCaptionChanged(std::string_view caption);

 private:
  void Schedule();
  void Flush();

  QWidget& main_window_;
  bool scheduled_ = false;
  QString file_label_;
  bool file_label_changed_ = false;
  bool no_file_ = false;
  QString number_;
  QString question_;
  bool question_shown_ = false;
  QString answer_;
  bool answer_changed_ = false;
  // Set when the caption of ShowAnswers changed: the answer was shown (true) or hidden.
  std::optional<bool> answer_switched_;
};

}  // namespace accessibility
