#include "ui/Program.h"

#include <vector>

#include "ui/WindowFlow.h"
#include "ui/desktop/Desktop.h"

TWindows::TWindows(questions::FileSystem& fs) : MainForm(fs) {
  QObject::connect(&MainForm, &TMainForm::FindWindowAsked, &MainForm,
                   [this] { ShowOrHideFindWindow(); });
  QObject::connect(&MainForm, &TMainForm::AboutWindowAsked, &MainForm,
                   [this] { ShowAboutWindow(); });
  WindowFlow::Instance().SetMainWindow(MainForm, [this] {
    return std::vector<QWidget*>{find_.get(), about_.get()};
  });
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

void TWindows::ShowOrHideFindWindow() {
  TFFind& find = FFind();
  if (desktop::IsOnShow(find)) {
    find.hide();
    return;
  }
  // Shown for the first time, it asks for its place before it is mapped as well: a window manager
  // that finds no position asked for when it takes a window up places it itself (KWin 6, at the
  // screen's left edge), and may do so after a request that comes just after the map.
  if (find.windowHandle() == nullptr) {
    find.PlaceFindWindow();
  }
  desktop::ShowActive(find);
  find.PlaceFindWindow();
}

void TWindows::ShowAboutWindow() {
  TForm2& about = Form2();
  if (!desktop::IsOnShow(about)) {
    desktop::ShowActive(about);
  }
}
