#pragma once

#include <memory>
#include <string>

#include "ui/AboutP.h"
#include "ui/Find.h"
#include "ui/Main.h"

// The program's three windows, the one place that knows them all. The main window is made at once,
// and its creation puts the viewer in its initial state; the search window and the About window
// are made the first time they are shown or asked for here, and kept to the end of the run. FindBtn
// shows and hides the search window, HelpAbout shows the About window, and both go and come back
// with the main window when it is minimised and restored (WindowFlow). All are hidden until shown,
// take drops of a base for the main window, and are destroyed together. Needs a TApplication.
class TWindows final {
 public:
  // `fs`, through which the question file is read, must outlive the windows.
  explicit TWindows(questions::FileSystem& fs = questions::FileSystem::Native());
  ~TWindows();
  TWindows(const TWindows&) = delete;
  TWindows& operator=(const TWindows&) = delete;

  // Shows the main window; with a `path` (its bytes), then opens it (TMainForm::OpenBase) once the
  // event loop runs, as a base named on the command line.
  void Start(const std::string& path = {});

  // The search window and the About window, made now if they do not exist yet.
  TFFind& FFind();
  TForm2& Form2();

  TMainForm MainForm;

 private:
  // Hides the search window when it is on show, else shows it, active, below the main window.
  void ShowOrHideFindWindow();
  // Shows the About window, active, unless it is on show.
  void ShowAboutWindow();

  // Destroyed before the main window, whose viewer and frame the search window uses.
  std::unique_ptr<TFFind> find_;
  std::unique_ptr<TForm2> about_;
};
