#include "ui/Program.h"

TWindows::TWindows(questions::FileSystem& fs) : MainForm(fs) {
  MainForm.SetOtherWindows(this);
}

TWindows::~TWindows() = default;

TFFind& TWindows::FFind() {
  if (find_ == nullptr) {
    find_ = std::make_unique<TFFind>(MainForm.Viewer(), MainForm);
  }
  return *find_;
}

TForm2& TWindows::Form2() {
  if (about_ == nullptr) {
    about_ = std::make_unique<TForm2>(MainForm);
  }
  return *about_;
}

QWidget& TWindows::FindWindow() {
  return FFind();
}

void TWindows::PlaceFindWindow() {
  FFind().PlaceFindWindow();
}

QWidget& TWindows::AboutWindow() {
  return Form2();
}
