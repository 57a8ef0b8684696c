#pragma once

#include <QObject>
#include <functional>
#include <optional>
#include <string>

class QEvent;
class QMimeData;
class QWidget;

// The file that dragged data name when they name one local file, as a file manager's drag of a
// file does (text/uri-list with one file: URL of this machine with an absolute path): its name,
// byte for byte (see LocalPath.h). Nothing for several URLs, a URL of another scheme or machine, a
// relative path or one with a NUL byte, or data without URLs.
std::optional<std::string> DraggedFile(const QMimeData& data);

// Drops of a base on the program's windows. Over a watched window and every one of its controls,
// a drag of one local file that `may_open` accepts is taken as a copy (never a move, after which
// the program it came from would remove the file), and once it is dropped, the file is
// handed to `open` from the event loop, after the drop is over for the program it came from (an
// error box must not hold that program's drag). Any other drag that carries URLs is refused, so
// that the pointer tells the user it cannot be dropped, and so is every drag while a modal window
// is open. A control that takes dropped text keeps taking a drag of text alone.
class BaseDrops final : public QObject {
 public:
  // `may_open` tells whether a dragged file is one to open, without opening it; `open` opens it.
  BaseDrops(std::function<bool(const std::string&)> may_open,
            std::function<void(const std::string&)> open, QObject* parent);

  // Takes the drops on `window` and on those of its controls that take drops of their own.
  void Watch(QWidget& window);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The file that the drag carrying `data` would open, or nothing; a modal window aside.
  std::optional<std::string> Droppable(const QMimeData& data) const;

  std::function<bool(const std::string&)> may_open_;
  std::function<void(const std::string&)> open_;
  // What the drag in progress was found to carry when it entered the control it is over: its
  // moves there ask the file system no more, the drop asks anew.
  std::optional<std::string> entered_;
};
