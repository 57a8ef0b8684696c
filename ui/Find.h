#pragma once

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
  // `viewer` must outlive the window. `main_window`, below which PlaceFindWindow puts this window,
  // owns it: the window stays in front of it and is minimised and restored with it.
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

 private:
  void CreateControls();
  void ConnectControls();

  questions::ViewerState& viewer_;
  const QWidget& main_window_;
};
