#pragma once

#include <QString>
#include <exception>
#include <utility>

// The two boxes through which the program speaks to the user, and the place where a failed command
// ends up in the error box. Each box is run as every modal window is (ExecModal).

// The message box for expected conditions: modal for the whole program, captioned with the
// program's title, no icon, one "OK" that Enter and Esc both press. Its frame stands in the middle
// of the screen and is wide enough for the whole caption. Returns once it is closed.
void ShowMessageBox(const QString& text);

// The error box for a failed command: as the message box, with the stop icon, and the text
// ended by a period unless it already ends in "." or a character with a lower code.
void ShowErrorBox(const QString& text);

// `text` as the error box shows it.
QString WithPeriod(QString text);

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
