#pragma once

#include <QPoint>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace questions {
class ViewerState;
}

// The search window: a tool window in which the user types a text or a question number, chooses
// where to look and presses "Найти далее". Its button runs the forward search or the jump to a
// number on the viewer; what is found shows in the viewer's window. Closing it only hides it, and
// it keeps its text, ticks and focus while hidden.
class TFFind final : public QWidget {
  Q_OBJECT

 public:
  // `viewer` must outlive the window, and so must `main_window`, below which PlaceFindWindow puts
  // it. A companion window of the program's (desktop::MakeCompanion): any of the program's
  // windows may lie in front of it.
  TFFind(questions::ViewerState& viewer, const QWidget& main_window);
  ~TFFind() override;

  // Puts the window's top edge on the main window's bottom edge and its left edge in line with the
  // main window's, frames counted.
  void PlaceFindWindow();

  QLineEdit* F;
  QLabel* Label1;
  QCheckBox* FinQ;
  QCheckBox* FinV;
  QPushButton* Button1;
  QCheckBox* CheckBox2;

  void CheckBox2Click();
  void Button1Click();

 protected:
  bool event(QEvent* event) override;

 private:
  void CreateControls();
  void ConnectControls();
  // Asks the window manager to put the frame's corner at place_.
  void AskForPlace();

  questions::ViewerState& viewer_;
  const QWidget& main_window_;
  // Where PlaceFindWindow last put the frame's corner, and how often the window asks again to be
  // there when the window manager has placed it elsewhere.
  QPoint place_;
  int placings_left_ = 0;
};
