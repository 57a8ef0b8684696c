#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <utility>

class QByteArray;
class QIcon;
class QLabel;
class QObject;
class QPixmap;
class QWidget;

// What the windows share: the program's title, fonts, colours, pictures and text conversion.
namespace look {

// The program's title: the caption of every message box and error box.
inline constexpr char ApplicationTitle[] = "Просмотр вопросов \"Тиверон\"";

inline constexpr QColor Red{255, 0, 0};
inline constexpr QColor Navy{0, 0, 128};
inline constexpr QColor Yellow{255, 255, 0};
inline constexpr QColor White{255, 255, 255};
inline constexpr QColor Aqua{0, 255, 255};
inline constexpr QColor Lime{0, 255, 0};

// The windows' fonts by pixel height (pixels at 96 dots per inch). Where the named family is not
// installed, the nearest installed one of the same kind is taken, chosen once, on the first call,
// which needs the application object.
QFont MsSansSerif(int pixel_size, bool bold = false);
QFont MsSerif(int pixel_size);
QFont Arial(int pixel_size, bool bold = false, bool italic = false);

// A one-line plain-text label at x, y within `parent` that sizes itself to its text.
QLabel* NewLabel(QWidget* parent, const char* text, int x, int y, const QFont& font);

// Gives each control the name of its window's member as its object name, as a designer form
// does, so that it can be found by name (QObject::findChild).
void SetObjectNames(std::initializer_list<std::pair<QObject*, const char*>> controls);

// Sets the colour of a widget's text (labels, edits, buttons).
void SetTextColour(QWidget* widget, const QColor& colour);
// Gives a widget a background of its own in `colour`.
void FillBackground(QWidget* widget, const QColor& colour);

// A picture of ui/pictures by its file name without the extension ("next", "icon", ...), compiled
// into the program; a null pixmap for any other name.
QPixmap Picture(const char* name);
// A button picture: the colour of its bottom-left pixel is made transparent.
QIcon ButtonPicture(const char* name);

// One of the system's own texts (UTF-8).
QString FromUtf8(std::string_view text);

// A text of a question file (Windows-1251 bytes) as a field shows it, one character for each
// byte: a control character other than the tab, a zero byte among them, is the space that a field
// shows for it. The fields hold this text, and so screen readers get what is on screen.
QString FromWindows1251(std::string_view bytes);
// What the user typed, as the Windows-1251 bytes of the file, or nothing when a character has no
// place in that code page.
std::optional<QByteArray> ToWindows1251(const QString& text);

// A text that comes from outside (a file name) made safe for a one-line plain label: control
// characters are shown as their visible symbols instead of breaking the line.
QString OneLine(QString text);

}  // namespace look
