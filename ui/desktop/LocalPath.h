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

// `path` made absolute: a relative one with the current folder before it. Nothing else changes:
// "." and "..", doubled slashes and a trailing one are the system's to resolve when the file is
// opened, so that the name opens the file the system opens for it (".." after a link to a folder
// leads out of the folder the link points to), or fails as the system fails.
std::string Absolute(std::string_view path);

// Where the file chooser shows the file that the absolute `path` names: the folder it is in, as
// the system resolves that folder (links followed, "." and ".." taken out), or as given where the
// system finds none there; its name, without a trailing slash; and the two joined, as the chooser
// gives back the file when it is chosen there.
struct Place {
  std::string folder;
  std::string name;
  std::string path;
};
Place PlaceOf(std::string_view path);

// The local path that the path of a file: URL names, its percent-encoded bytes decoded: nothing
// when that path is not absolute or holds a NUL byte, which no file name can. The URL's host is
// the caller's to judge.
std::optional<std::string> FromUrl(const QUrl& url);

}  // namespace local_path
