#pragma once

#include <QWidget>

class QLabel;
class QToolButton;

// The About window: what the program is, its author's addresses and where the game can be had.
// Not modal; no control of it takes the keyboard focus, so Enter and Esc do nothing. "Всё" and
// closing it only hide it, and it comes back where it was left.
class TForm2 final : public QWidget {
  Q_OBJECT

 public:
  // A companion window of the program's (desktop::MakeCompanion): any of the program's windows
  // may lie in front of it.
  TForm2();
  ~TForm2() override;

  QLabel* Emblem;
  QLabel* Label1;
  QLabel* Label2;
  QLabel* Label3;
  QLabel* Label4;
  QLabel* Label5;
  QLabel* Label6;
  QLabel* Label7;
  QLabel* Label8;
  QLabel* Label9;
  QToolButton* SpeedButton1;

  void SpeedButton1Click();

 private:
  void CreateControls();
  void ConnectControls();
};
