#pragma once

#include <qwindowdefs.h>

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <vector>

#include "ui/HandBackRules.h"

class QDialog;
class QEvent;
class QWidget;
class QWindow;

// How the user goes from one window of the program to another: which window the user works in,
// how every modal window is run and what happens before and after it, the return to a modal window
// that the window manager minimised or put behind, and the windows that go and come back with the
// main window. The application object (TApplication) makes the program's one flow, hands it every
// event before Qt delivers it (Notice), and keeps it as long as it lives; the flow hears the window
// system's native events on every platform, and on X11 every key and button press of the user
// (desktop::ListenToAllInput).
//
// The window the user works in is the last window of the program, other than a modal window or a
// pop-up, that had the focus; before any had it (a command run as the program starts), the active
// one, else the main window: the one on show that belongs to no other. After a modal window the
// user is handed back to it by HandBackRules.
//
// A click on, or the activation of, a window that a modal window blocks brings the modal window
// back: restored when it was minimised, raised and active. A modal window that the window manager
// minimised alone, while a window it blocks stays on screen, is brought back at once: some window
// managers (marco, muffin) let a box be minimised by itself and then swallow every click on the
// windows it blocks, so the program would look frozen.
class WindowFlow final : public QObject, private QAbstractNativeEventFilter {
 public:
  // Needs the application object; one flow at a time.
  WindowFlow();
  ~WindowFlow() override;

  // The flow of the running program, which TApplication makes.
  static WindowFlow& Instance();

  // Sees `event` before Qt delivers it to `receiver`: the user's key and button presses, the
  // windows the program shows, the modal windows it hides, and changes of a window's state.
  void Notice(QObject* receiver, QEvent* event);

  // As ExecModal.
  int RunModal(QDialog& dialog);

  // The windows that go and come back with `main` (those that exist, in the order in which they
  // are shown again); each is a companion (desktop::MakeCompanion) of `main`.
  using Companions = std::function<std::vector<QWidget*>()>;
  // Makes `main` the main window, in place of any earlier one. When the window manager minimises
  // it, those of its companions that are on show are hidden, and an open box or chooser too, and
  // when it restores it exactly those are shown again at their places, without making a companion
  // the active window; the box or chooser comes back modal, in front and active. `companions` is
  // called only while `main` exists.
  void SetMainWindow(QWidget& main, Companions companions);

 private:
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;

  // The window the user works in.
  QWidget* UsersWindow() const;
  // After a modal window closed: hands the user back to `window` and `control` as the rules allow.
  void HandBack(QWidget& window, QWidget* control);
  void FocusMoved(QWindow* focus);

  // Brings the modal window back, restored, raised and active, when a window that it blocks is on
  // show and has the X input focus or a click, or the window manager keeps the modal window
  // minimised while a window that it blocks is on show. Looked at timings::ReturnToModalDelay
  // after what may have changed either.
  void ReturnToModalSoon();
  void ReturnToModal();

  // Tells the companions when the main window has been minimised or restored since last told.
  void FollowMainWindowState();
  void GoWithMainWindow(bool minimised);

  HandBackRules rules_;
  QPointer<QWidget> users_window_;
  // The window and control the user is being handed back to.
  QPointer<QWidget> handed_window_;
  QPointer<QWidget> handed_control_;

  // The program's X window that last took the input focus or a click, if it still has the focus.
  WId x_focus_ = 0;
  QTimer return_to_modal_;

  QPointer<QWidget> main_;
  Companions companions_;
  // Whether the companions were last told that the main window is minimised.
  bool main_minimised_ = false;
  // Those of the companions that were on show when the main window was minimised.
  std::vector<QPointer<QWidget>> hidden_with_main_;
  // The modal window that was open when the main window was minimised.
  QPointer<QWidget> modal_with_main_;
};

// Runs `dialog` modally for the whole program and returns its result. For the window manager the
// dialog belongs to the window the user works in, or to its Qt parent when it has one. However it
// is closed, none of its pop-ups (a completer's list, a menu) stays on screen, and the window that
// was active before it is active again with the same control focused, also when the window manager
// focuses another one of its own accord just after; never against a key or button the user
// pressed meanwhile, or a window that the program showed. Needs a TApplication.
int ExecModal(QDialog& dialog);
