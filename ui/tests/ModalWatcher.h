#pragma once

#include <QElapsedTimer>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <deque>
#include <functional>
#include <vector>

class QFileDialog;

// Answers the program's modal boxes and file chooser while a command waits in them. Each modal
// window that opens is handed to the next queued answer; with none queued, a message box is
// closed with Enter and a chooser is cancelled. Every box seen is recorded.
class ModalWatcher final : public QObject {
 public:
  struct Box {
    QString title;
    QString text;
    QMessageBox::Icon icon;
    QStringList buttons;
  };

  // Looks for a new modal window every `interval_ms`.
  explicit ModalWatcher(int interval_ms = 10);

  // The next modal window is given to `answer`, which must close it.
  void Then(std::function<void(QWidget*)> answer);
  // The next modal window is a file chooser: `path` is chosen in it and accepted.
  void ThenChoose(const QString& path);
  // Chooses `path` in the file chooser `modal` and accepts it.
  static void Choose(QWidget* modal, const QString& path);
  // The next modal window is a file chooser: it is cancelled.
  void ThenCancelChooser();

  // Texts of the message and error boxes seen since the last call.
  QStringList TakeTexts();
  std::vector<Box> boxes;
  int choosers_seen = 0;
  // Modal windows that their answer left open, closed by the watcher.
  int stuck = 0;

 private:
  void Poll();
  void Answer(QWidget* modal);

  QTimer timer_;
  std::deque<std::function<void(QWidget*)>> answers_;
  QPointer<QWidget> handled_;
  QElapsedTimer since_handled_;
};

// `modal` as a file chooser, or null.
QFileDialog* AsChooser(QWidget* modal);

// The filter entry that `chooser` shows. Not selectedNameFilter(): Qt 6.4 gives the entry
// without its pattern, Qt 6.8 with it.
QString ShownFilter(QWidget* chooser);
