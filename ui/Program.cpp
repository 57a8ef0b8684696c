#include "ui/Program.h"

#include "ui/Desktop.h"

TWindows::TWindows(questions::FileSystem& fs) : MainForm(fs) {
  MainForm.SetOtherWindows(this);
}

TWindows::~TWindows() = default;

void TWindows::Start(const std::string& path) {
  MainForm.show();
  if (!path.empty()) {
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
    about_ = std::make_unique<TForm2>();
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

void TWindows::FollowMainWindow(bool minimised) {
  if (minimised) {
    hidden_with_main_.clear();
    for (QWidget* window :
         {static_cast<QWidget*>(find_.get()), static_cast<QWidget*>(about_.get())}) {
      if (window != nullptr && desktop::IsOnShow(*window)) {
        window->hide();
        hidden_with_main_.push_back(window);
      }
    }
    return;
  }
  for (QWidget* window : hidden_with_main_) {
    // The restored main window stays the active one.
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    window->show();
    window->setAttribute(Qt::WA_ShowWithoutActivating, false);
  }
  hidden_with_main_.clear();
}
