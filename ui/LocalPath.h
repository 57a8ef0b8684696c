#pragma once

#include <QString>
#include <optional>
#include <string>
#include <string_view>

class QUrl;

// The program's names of local files. A name is kept as the bytes that the file system takes
// (std::string), from the command line, a drop or the chooser to questions::FileSystem, so that a
// name in any encoding (Windows-1251 bytes from an old archive) opens the file it names. These are
// the one place where such a name meets Qt's text, and where the encoding of local file names is
// decided: the system's own on Linux, UTF-8 of the UTF-16 names on Windows.
namespace local_path {

// The name as the desktop shows it (Qt's decoding of local file names): bytes that are no text in
// that encoding come out as replacement characters.
QString ToText(std::string_view path);
// The bytes of a name that Qt gives as text (the chooser's choice).
std::string FromText(const QString& path);

// `path` made absolute against the current folder, with "." and ".." and doubled and trailing
// slashes taken out by its text alone (no link is followed).
std::string Absolute(std::string_view path);

// The local path that the path of a file: URL names, its percent-encoded bytes decoded: nothing
// when that path is not absolute or holds a NUL byte, which no file name can. The URL's host is
// the caller's to judge.
std::optional<std::string> FromUrl(const QUrl& url);

}  // namespace local_path
