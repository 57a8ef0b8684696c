#include "ui/Program.h"

TWindows::TWindows(questions::FileSystem& fs) : MainForm(fs) {
  MainForm.SetOtherWindows(this);
}

TWindows::~TWindows() = default;

void TWindows::Start(const QString& path) {
  MainForm.show();
  if (!path.isEmpty()) {
    QMetaObject::invokeMethod(
        &MainForm, [this, path] { MainForm.OpenBase(path); }, Qt::QueuedConnection);
  }
}

TFFind& TWindows::FFind() {
  if (find_ == nullptr) {
    find_ = std::make_unique<TFFind>(MainForm.Viewer(), MainForm);
    MainForm.TakeDrops(*find_);
  }
  return *find_;
}

TForm2& TWindows::Form2() {
  if (about_ == nullptr) {
    about_ = std::make_unique<TForm2>(MainForm);
    MainForm.TakeDrops(*about_);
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
