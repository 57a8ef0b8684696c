// A program to drag files from, as a file manager drags them, for the window tests' drops from
// another process:
//
//   drag_source URL...
//
// shows a small window at the bottom right of the screen, which no window manager moves, and
// prints "ready X Y", the middle of the window on the screen, once it is on show. A press of the
// left button in it starts a drag of the URLs (text/uri-list, offered as a copy, a move or a link,
// a copy proposed) and prints "dragging"; once the drag has ended it prints what the target took:
// "copy", "move", "link" or "ignore". It serves the dragged data to the target until its standard
// input is closed, and then ends.

#include <unistd.h>

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QSocketNotifier>
#include <QUrl>
#include <QWidget>
#include <cstdio>
#include <utility>

namespace {

void Say(const char* line) {
  std::puts(line);
  std::fflush(stdout);
}

const char* NameOf(Qt::DropAction action) {
  switch (action) {
    case Qt::CopyAction:
      return "copy";
    case Qt::MoveAction:
      return "move";
    case Qt::LinkAction:
      return "link";
    default:
      return "ignore";
  }
}

class Source final : public QWidget {
 public:
  explicit Source(QList<QUrl> urls)
      : QWidget(nullptr, Qt::X11BypassWindowManagerHint | Qt::FramelessWindowHint),
        urls_(std::move(urls)) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter(this).fillRect(rect(), Qt::darkGreen);
    if (!ready_) {
      ready_ = true;
      const QPoint middle = mapToGlobal(rect().center());
      std::printf("ready %d %d\n", middle.x(), middle.y());
      std::fflush(stdout);
    }
  }

  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton) {
      return;
    }
    auto* drag = new QDrag(this);
    auto* dragged = new QMimeData;
    dragged->setUrls(urls_);
    drag->setMimeData(dragged);
    Say("dragging");
    Say(NameOf(drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::CopyAction)));
  }

 private:
  QList<QUrl> urls_;
  bool ready_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QList<QUrl> urls;
  for (int i = 1; i < argc; ++i) {
    urls << QUrl::fromEncoded(argv[i]);
  }
  Source source(urls);
  const QRect screen = application.primaryScreen()->geometry();
  source.setGeometry(screen.right() - 100, screen.bottom() - 100, 80, 80);
  source.show();
  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  QObject::connect(&input, &QSocketNotifier::activated, [&] {
    char byte = 0;
    if (::read(STDIN_FILENO, &byte, 1) <= 0) {
      application.quit();
    }
  });
  return application.exec();
}
