// The POSIX side of ui/desktop/LocalPath.h.
#include "ui/desktop/LocalPath.h"

// The bytes are the file system's own: Qt decodes them, and std::filesystem keeps them as given.
#include <QByteArray>
#include <QFile>
#include <QUrl>
#include <filesystem>
#include <system_error>

namespace local_path {

QString ToText(std::string_view path) {
  return QFile::decodeName(QByteArray(path.data(), static_cast<qsizetype>(path.size())));
}

std::string FromText(const QString& path) {
  return QFile::encodeName(path).toStdString();
}

std::string Absolute(std::string_view path) {
  // On POSIX a std::filesystem::path holds the bytes as given, and operator/ only joins.
  const std::filesystem::path name(path);
  if (name.is_absolute()) {
    return std::string(path);
  }
  // A current folder that was removed has no path: the name stays relative, and fails to open.
  std::error_code error;
  return (std::filesystem::current_path(error) / name).string();
}

Place PlaceOf(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') {
    path.remove_suffix(1);
  }
  const std::size_t slash = path.rfind('/');
  Place place;
  place.name = std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
  place.folder = slash == std::string_view::npos ? "."
                 : slash == 0                    ? "/"
                                                 : std::string(path.substr(0, slash));
  std::error_code error;
  const std::filesystem::path real = std::filesystem::canonical(place.folder, error);
  if (!error && std::filesystem::is_directory(real, error)) {
    place.folder = real.string();
  }
  place.path = (std::filesystem::path(place.folder) / place.name).string();
  return place;
}

std::optional<std::string> FromUrl(const QUrl& url) {
  // Fully encoded, the path is ASCII and keeps the bytes that are no UTF-8 as they were sent.
  const QByteArray bytes = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
  if (!bytes.startsWith('/') || bytes.contains('\0')) {
    return std::nullopt;
  }
  return bytes.toStdString();
}

}  // namespace local_path
