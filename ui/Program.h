#pragma once

#include "ui/AboutP.h"
#include "ui/Find.h"
#include "ui/Main.h"

// The program's three windows, created in start-up order (the main window, whose creation puts
// the viewer in its initial state, then the search window, then the About window), all hidden
// until shown, and destroyed together when the program ends. Needs a TApplication.
struct TWindows {
  // `fs`, through which the question file is read, must outlive the windows.
  explicit TWindows(questions::FileSystem& fs = questions::FileSystem::Posix());

  TMainForm MainForm;
  TFFind FFind{MainForm};
  TForm2 Form2;
};
