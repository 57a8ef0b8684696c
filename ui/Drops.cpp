#include "ui/Drops.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QSysInfo>
#include <QUrl>
#include <QWidget>
#include <utility>

#include "ui/desktop/LocalPath.h"

std::optional<std::string> DraggedFile(const QMimeData& data) {
  const QList<QUrl> urls = data.urls();
  if (urls.size() != 1 || !urls.constFirst().isLocalFile()) {
    return std::nullopt;
  }
  // A file: URL may name a machine: this one's files are taken by their path, another's are not
  // to be had (Qt would make a network path of the name).
  const QUrl& url = urls.constFirst();
  const QString host = url.host();
  if (!host.isEmpty() && host != QLatin1String("localhost") &&
      host.compare(QSysInfo::machineHostName(), Qt::CaseInsensitive) != 0) {
    return std::nullopt;
  }
  std::optional<std::string> path = local_path::FromUrl(url);
  // A path that ends in "/" names a folder.
  if (path && path->back() == '/') {
    return std::nullopt;
  }
  return path;
}

BaseDrops::BaseDrops(std::function<bool(const std::string&)> may_open,
                     std::function<void(const std::string&)> open, QObject* parent)
    : QObject(parent), may_open_(std::move(may_open)), open_(std::move(open)) {}

void BaseDrops::Watch(QWidget& window) {
  window.setAcceptDrops(true);
  window.installEventFilter(this);
  // Qt gives a drag to the innermost control under the pointer that takes drops (an edit field
  // does, read-only or not), not to its window.
  for (QWidget* control : window.findChildren<QWidget*>()) {
    if (control->acceptDrops() && !control->isWindow()) {
      control->installEventFilter(this);
    }
  }
}

std::optional<std::string> BaseDrops::Droppable(const QMimeData& data) const {
  std::optional<std::string> file = DraggedFile(data);
  return file && may_open_(*file) ? file : std::nullopt;
}

bool BaseDrops::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop) {
    return QObject::eventFilter(watched, event);
  }
  auto* drop = static_cast<QDropEvent*>(event);
  if (!drop->mimeData()->hasUrls()) {
    return QObject::eventFilter(watched, event);
  }
  if (type != QEvent::DragMove) {
    entered_ = Droppable(*drop->mimeData());
  }
  const std::optional<std::string> file =
      QApplication::activeModalWidget() == nullptr ? entered_ : std::nullopt;
  // A copy only: a program that is told its file was moved removes it.
  if (!file || !(drop->possibleActions() & Qt::CopyAction)) {
    drop->ignore();
    return true;
  }
  drop->setDropAction(Qt::CopyAction);
  drop->accept();
  if (type == QEvent::Drop) {
    QMetaObject::invokeMethod(
        this,
        [this, path = *file] {
          // A box that opened meanwhile has the user's attention.
          if (QApplication::activeModalWidget() == nullptr) {
            open_(path);
          }
        },
        Qt::QueuedConnection);
  }
  return true;
}
