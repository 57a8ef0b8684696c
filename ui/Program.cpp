#include "ui/Program.h"

#include <QApplication>

#include "ui/desktop/Desktop.h"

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
    desktop::MakeCompanion(*find_, MainForm, desktop::CompanionFrame::Tool);
    MainForm.TakeDrops(*find_);
  }
  return *find_;
}

TForm2& TWindows::Form2() {
  if (about_ == nullptr) {
    about_ = std::make_unique<TForm2>();
    desktop::MakeCompanion(*about_, MainForm, desktop::CompanionFrame::Dialog);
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
    // A box or the chooser goes too, whichever window it belongs to, and stays modal: one that
    // belongs to the hidden search window would stay on screen alone (all six window managers),
    // and KWin leaves one that belongs to the minimised main window on screen. One that the
    // window manager minimised along (openbox) is left to it.
    modal_with_main_ = QApplication::activeModalWidget();
    if (modal_with_main_ != nullptr && desktop::IsOnShow(*modal_with_main_)) {
      desktop::Withdraw(*modal_with_main_);
    }
    return;
  }
  for (QWidget* window : hidden_with_main_) {
    // The restored main window stays the active one, unless a modal window came back with it.
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    window->show();
    window->setAttribute(Qt::WA_ShowWithoutActivating, false);
  }
  hidden_with_main_.clear();
  if (modal_with_main_ != nullptr && modal_with_main_ == QApplication::activeModalWidget()) {
    desktop::ShowActive(*modal_with_main_);
  }
  modal_with_main_ = nullptr;
}
