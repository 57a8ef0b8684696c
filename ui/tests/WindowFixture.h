#pragma once

#include <QApplication>
#include <QPoint>
#include <QString>
#include <QWidget>
#include <Qt>
#include <functional>
#include <memory>
#include <string>

#include "testing/Bases.h"
#include "ui/Program.h"
#include "ui/tests/ModalWatcher.h"

// Names of a base that the system resolves otherwise than their text alone says, as given in the
// folder that WindowFixture::WriteResolvedBases() lays out, and what the system opens for each
// there: the base whose question is `opens` (its path in that folder), or nothing, for which the
// file layer says `error`.
struct ResolvedName {
  const char* row;
  const char* given;
  const char* opens;
  const char* error;
};
inline constexpr ResolvedName ResolvedNames[] = {
    // ".." leads out of the folder the link points to, not back to the link's own.
    {"a link, then ..", "link/../x.dat", "real/x.dat", ""},
    {"a missing folder, then ..", "missing/../x.dat", "", "Invalid filename."},
    // Not a folder.
    {"a trailing slash", "x.dat/", "", "Invalid filename."},
    {"./", "./x.dat", "x.dat", ""},
    {"//", "real//x.dat", "real/x.dat", ""},
};

// A fresh program for each test: its windows with the main one shown and active, a watcher that
// answers the modal boxes and the chooser, and a temporary folder for bases.
class WindowFixture {
 protected:
  // From a test's init(): true once the main window is active and the program knows its place.
  [[nodiscard]] bool StartProgram(questions::FileSystem& fs = questions::FileSystem::Native());
  // The temporary folder and the watcher of a program that a test starts itself, from its init().
  void PrepareProgram();
  // Starts the program as with `path` (its bytes) on its command line, after PrepareProgram(), and
  // returns at once.
  void StartProgramWith(const std::string& path);
  // From a test's cleanup().
  void StopProgram();

  // Waits until the window manager has framed `window` and the program knows where it is, as the
  // X server has it: a window manager may tell of a place it gave after it has made the window
  // active, and what the program computes from its idea of the place (a control's place on the
  // screen) would go by the one before.
  [[nodiscard]] static bool KnowsItsPlace(const QWidget& window);
  // Waits until `window` is, at one moment, active for Qt and for the window manager alike, and
  // has the keyboard focus, where a key pressed next goes.
  static void ExpectActive(QWidget* window);
  // Waits until the program has seen the modal window `modal` on screen and, at one moment, the
  // window manager has activated it and it has the keyboard focus.
  static void ExpectModalActive(QWidget* modal);

  TMainForm& Main() { return windows_->MainForm; }
  // The search window and the About window, made now if the program has not made them yet.
  TFFind& Find() { return windows_->FFind(); }
  TForm2& About() { return windows_->Form2(); }
  // The search window's frame corner, and where the find button puts it: below the main
  // window's frame. Both as the window manager draws them: Qt's idea of the frame of a window
  // shown again may lag behind (KWin 6, on a loaded machine).
  QPoint FindCorner();
  QPoint BelowMain();
  // How many top-level windows of class `Window` exist now.
  template <typename Window>
  static int Existing() {
    int count = 0;
    for (QWidget* window : QApplication::topLevelWidgets()) {
      count += qobject_cast<Window*>(window) != nullptr ? 1 : 0;
    }
    return count;
  }
  // The main window's control named `name`, or null.
  template <typename Control = QWidget>
  Control* MainControl(const QString& name) {
    return Main().findChild<Control*>(name);
  }

  // Writes `bytes` as the file `name` of the temporary folder and returns its path.
  QString Write(const QString& name, const std::string& bytes);
  // The path of `name` in the temporary folder.
  QString PathOf(const QString& name) const;
  // Writes `bytes` as the file of the temporary folder whose name is the bytes `name`, in any
  // encoding, and returns its path as bytes.
  std::string WriteNamed(const std::string& name, const std::string& bytes);
  // Lays out in the temporary folder what ResolvedNames name: a folder `real` that holds `x.dat`
  // and a folder `sub`, a link `link` to `real/sub`, and an `x.dat` beside the link. The question
  // of each base is its path in the temporary folder.
  void WriteResolvedBases();
  // Presses a shortcut key in `window`. Shortcuts act only while a window of the program is
  // active; after a box or the chooser has closed, the window manager may not have handed the
  // focus back yet, so the main window is activated first when none is.
  void PressShortcut(QWidget* window, Qt::Key key);
  // A real click of the left button in the middle of `control`.
  static void ClickOn(QWidget* control);
  // A real click of the left button at `point` on the screen, of which `took` tells whether it
  // reached its target. A click that did not take is given once more, as a person does: after
  // 1 s where the window manager may lose a click given just after a window came up
  // (WindowManagerTraits::loses_early_clicks), after 3 s elsewhere (seen once under openbox, in
  // the sanitizer build on a loaded machine).
  static void ClickAt(const QPoint& point, const std::function<bool()>& took);
  // The same at the point that `point` gives at each click.
  static void ClickAt(const std::function<QPoint()>& point, const std::function<bool()>& took);
  // Asks the window manager to minimise `window` (an X window id) and waits until it is; the
  // request is made again, up to five times a second apart, since a window manager may drop one
  // that comes while it is still taking the window up or is busy (seen under KWin 6 on a loaded
  // machine). False when the window never became minimised, or left the screen otherwise.
  [[nodiscard]] static bool MinimiseByWindowManager(unsigned window);
  // Opens `path` through the real file chooser, started by F2.
  void OpenByChooser(const QString& path);

  std::unique_ptr<questions::testkit::TempDir> dir_;
  std::unique_ptr<ModalWatcher> boxes_;
  std::unique_ptr<TWindows> windows_;
};
