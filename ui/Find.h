#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TMainForm;

// The search window: a tool window in which the user types a text or a question number, chooses
// where to look and presses "Найти далее". Its button runs the forward search or the jump to a
// number on the main window's viewer; what is found shows in the main window. Closing it only
// hides it, and it keeps its text, ticks and focus while hidden.
class TFFind final : public QWidget {
  Q_OBJECT

 public:
  // `main_form` must outlive this window.
  explicit TFFind(TMainForm& main_form);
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

  TMainForm& main_form_;
};
