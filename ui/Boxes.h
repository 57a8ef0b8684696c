#pragma once

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QString>
#include <QTimer>
#include <QTranslator>
#include <exception>
#include <utility>

class QDialog;

// The two boxes through which the program speaks to the user, the way every modal window of the
// program is run, and the place where a failed command ends up in the error box.

// The message box for expected conditions: modal for the whole program, captioned with the
// program's title, no icon, one "OK" that Enter and Esc both press. Its frame stands in the middle
// of the screen and is wide enough for the whole caption. Returns once it is closed.
void ShowMessageBox(const QString& text);

// The error box for a failed command: as the message box, with the stop icon, and the text
// ended by a period unless it already ends in "." or a character with a lower code.
void ShowErrorBox(const QString& text);

// `text` as the error box shows it.
QString WithPeriod(QString text);

// Runs `dialog` modally for the whole program and returns its result. For the window manager the
// dialog belongs to the window the user works in, or to its Qt parent when it has one. However it
// is closed, none of its pop-ups (a completer's list, a menu) stays on screen, and the window that
// was active before it is active again with the same control focused, also when the window manager
// focuses another one of its own accord just after; never against a key or button the user
// pressed meanwhile, or a window that the program showed. Before any window of the program has
// been active (a command run as the program starts), that window is the main window.
int ExecModal(QDialog& dialog);

// Runs one command of the program. A failure ends the command at the failing step and is shown
// in the error box; the program goes on.
template <typename Command>
void RunCommand(Command&& command) {
  try {
    std::forward<Command>(command)();
  } catch (const std::exception& failure) {
    ShowErrorBox(QString::fromUtf8(failure.what()));
  }
}

// The application object. Qt's own texts (the chooser's, the edit fields' menu) are Russian when
// Qt's translations are installed, whatever the user's locale; without them the program starts
// all the same. A click on, or the activation of, a window that a modal window blocks brings the
// modal window back: restored when it was minimised, raised and active. A modal window that the
// window manager minimised alone, while a window it blocks stays on screen, is brought back at
// once: some window managers (marco, muffin) let a box be minimised by itself and then swallow
// every click on the windows it blocks, so the program would look frozen. A failure that leaves an
// event handler without going through RunCommand is shown in the error box here, before it could
// reach Qt's event loop.
class TApplication final : public QApplication, private QAbstractNativeEventFilter {
 public:
  TApplication(int& argc, char** argv);
  ~TApplication() override;

  bool notify(QObject* receiver, QEvent* event) override;

 private:
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;
  // Brings the modal window back, restored, raised and active, when a window that it blocks is on
  // show and has the X input focus or a click, or the window manager keeps the modal window
  // minimised while a window that it blocks is on show: some window managers (marco, muffin) let a
  // box be minimised by itself and then swallow every click on the windows it blocks. Looked at
  // 0.3 s after what may have changed either: a window manager that minimises the modal window
  // with its owner (openbox, KWin), or the whole program with the main window, tells of one window
  // after the other and may focus another window of the program meanwhile (xfwm4).
  void ReturnToModalSoon();
  void ReturnToModal();

  // The program's X window that last took the input focus or a click, if it still has the focus.
  WId x_focus_ = 0;

  QTranslator qt_texts_;
  QTimer return_to_modal_;
};
