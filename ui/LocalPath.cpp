#include "ui/LocalPath.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <filesystem>
#include <system_error>

namespace local_path {

#ifdef _WIN32

// Windows names files in UTF-16, which the bytes carry as UTF-8 to the file layer.
QString ToText(std::string_view path) {
  return QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size()));
}

std::string FromText(const QString& path) {
  return path.toUtf8().toStdString();
}

std::string Absolute(std::string_view path) {
  return FromText(QDir::cleanPath(QFileInfo(ToText(path)).absoluteFilePath()));
}

std::optional<std::string> FromUrl(const QUrl& url) {
  const QString path = url.toLocalFile();
  if (!QDir::isAbsolutePath(path) || path.contains(QChar(0))) {
    return std::nullopt;
  }
  return FromText(path);
}

#else

QString ToText(std::string_view path) {
  return QFile::decodeName(QByteArray(path.data(), static_cast<qsizetype>(path.size())));
}

std::string FromText(const QString& path) {
  return QFile::encodeName(path).toStdString();
}

std::string Absolute(std::string_view path) {
  // On POSIX a std::filesystem::path holds the bytes as given.
  std::filesystem::path absolute(path);
  std::error_code error;
  if (!absolute.is_absolute()) {
    // A current folder that was removed has no path: the name stays relative, and fails to open.
    absolute = std::filesystem::current_path(error) / absolute;
  }
  std::string normal = absolute.lexically_normal().string();
  if (normal.size() > 1 && normal.back() == '/') {
    normal.pop_back();
  }
  return normal;
}

std::optional<std::string> FromUrl(const QUrl& url) {
  // Fully encoded, the path is ASCII and keeps the bytes that are no UTF-8 as they were sent.
  const QByteArray bytes = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
  if (!bytes.startsWith('/') || bytes.contains('\0')) {
    return std::nullopt;
  }
  return bytes.toStdString();
}

#endif

}  // namespace local_path
