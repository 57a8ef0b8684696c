// The Windows side of ui/desktop/LocalPath.h.
#include "ui/desktop/LocalPath.h"

// Qt's text is the name itself, as Windows keeps it.
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace local_path {

// Windows names files in UTF-16, which the bytes carry as UTF-8 to the file layer.
QString ToText(std::string_view path) {
  return QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size()));
}

std::string FromText(const QString& path) {
  return path.toUtf8().toStdString();
}

std::string Absolute(std::string_view path) {
  // Not QFileInfo::absoluteFilePath(), which folds "." and ".." and drops a trailing slash.
  const QString text = ToText(path);
  return QDir::isRelativePath(text) ? FromText(QDir::current().filePath(text)) : std::string(path);
}

Place PlaceOf(std::string_view path) {
  // Windows itself takes "." and ".." out of a name by its text, before any link is followed;
  // cleanPath() drops a trailing slash as well.
  const QFileInfo file(QDir::cleanPath(ToText(path)));
  const QString folder = file.absolutePath();
  return {FromText(folder), FromText(file.fileName()),
          FromText(QDir(folder).filePath(file.fileName()))};
}

std::optional<std::string> FromUrl(const QUrl& url) {
  const QString path = url.toLocalFile();
  if (!QDir::isAbsolutePath(path) || path.contains(QChar(0))) {
    return std::nullopt;
  }
  return FromText(path);
}

}  // namespace local_path
