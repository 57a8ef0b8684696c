#pragma once

#include <QPointer>
#include <memory>
#include <string>
#include <vector>

#include "ui/AboutP.h"
#include "ui/Find.h"
#include "ui/Main.h"

// The program's three windows, the one place that knows them all. The main window is made at once,
// and its creation puts the viewer in its initial state; the search window and the About window
// are made the first time they are shown or asked for here, and kept to the end of the run. All
// are hidden until shown, take drops of a base for the main window, and are destroyed together.
// Needs a TApplication.
class TWindows final : private OtherWindows {
 public:
  // `fs`, through which the question file is read, must outlive the windows.
  explicit TWindows(questions::FileSystem& fs = questions::FileSystem::Native());
  ~TWindows();

  // Shows the main window; with a `path` (its bytes), then opens it (TMainForm::OpenBase) once the
  // event loop runs, as a base named on the command line.
  void Start(const std::string& path = {});

  // The search window and the About window, made now if they do not exist yet.
  TFFind& FFind();
  TForm2& Form2();

  TMainForm MainForm;

 private:
  // OtherWindows
  QWidget& FindWindow() override;
  void PlaceFindWindow() override;
  QWidget& AboutWindow() override;
  void FollowMainWindow(bool minimised) override;

  // Destroyed before the main window, whose viewer and frame the search window uses.
  std::unique_ptr<TFFind> find_;
  std::unique_ptr<TForm2> about_;
  // Those of the two that were on show when the main window was minimised.
  std::vector<QWidget*> hidden_with_main_;
  // The modal window that was open when the main window was minimised.
  QPointer<QWidget> modal_with_main_;
};
