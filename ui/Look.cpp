#include "ui/Look.h"

#include <QBitmap>
#include <QByteArray>
#include <QFontDatabase>
#include <QFontInfo>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <QWidget>

#include "questions/Windows1251.h"

namespace look {

namespace {

// The pictures are compiled in as the C arrays their files are: decoded straight from memory,
// without the search for an image reader that a file or a resource goes through.
#include "ui/pictures/emblem.xpm"
#include "ui/pictures/find.xpm"
#include "ui/pictures/icon.xpm"
#include "ui/pictures/next.xpm"
#include "ui/pictures/prev.xpm"
#include "ui/pictures/tob.xpm"
#include "ui/pictures/toe.xpm"

struct NamedPicture {
  std::string_view name;
  const char* const* xpm;
};

constexpr NamedPicture Pictures[] = {
    {"emblem", emblem_xpm}, {"find", find_xpm}, {"icon", icon_xpm}, {"next", next_xpm},
    {"prev", prev_xpm},     {"tob", tob_xpm},   {"toe", toe_xpm},
};

// Whether Qt draws `family` itself, scaled, when asked for it: a bitmap font ("MS Sans Serif" and
// "MS Serif" are such on Windows) may be listed and yet not drawn where Qt draws with DirectWrite
// (Windows), which has none; Qt then takes another family.
bool DrawnAsAsked(const QString& family) {
  QFont font(family);
  font.setPixelSize(11);
  return QFontDatabase::isScalable(family) &&
         QFontInfo(font).family().compare(family, Qt::CaseInsensitive) == 0;
}

// The first of `families` that is installed and drawn as asked, as the one family to ask for: a
// font asked for by a family that is not installed costs Qt a search through fontconfig's
// substitutes each time it is loaded. All of `families` when none is, for Qt to find the nearest.
QStringList InstalledFamily(const QStringList& families) {
  const QStringList installed = QFontDatabase::families();
  for (const QString& family : families) {
    // A family that more than one foundry makes is listed once per foundry, as "Family [Foundry]".
    const QString by_foundry = family + QStringLiteral(" [");
    for (const QString& name : installed) {
      if ((name.compare(family, Qt::CaseInsensitive) == 0 ||
           name.startsWith(by_foundry, Qt::CaseInsensitive)) &&
          DrawnAsAsked(family)) {
        return {family};
      }
    }
  }
  return families;
}

QFont FontOf(const QStringList& families, QFont::StyleHint hint, int pixel_size, bool bold,
             bool italic) {
  QFont font;
  font.setFamilies(families);
  font.setStyleHint(hint);
  font.setPixelSize(pixel_size);
  font.setBold(bold);
  font.setItalic(italic);
  return font;
}

}  // namespace

QFont MsSansSerif(int pixel_size, bool bold) {
  // Then the scalable fonts of that look that Windows has, and Linux's.
  static const QStringList families =
      InstalledFamily({"MS Sans Serif", "Microsoft Sans Serif", "Tahoma", "Liberation Sans", "Arial",
                       "DejaVu Sans"});
  return FontOf(families, QFont::SansSerif, pixel_size, bold, false);
}

QFont MsSerif(int pixel_size) {
  static const QStringList families =
      InstalledFamily({"MS Serif", "Liberation Serif", "Times New Roman", "DejaVu Serif"});
  return FontOf(families, QFont::Serif, pixel_size, false, false);
}

QFont Arial(int pixel_size, bool bold, bool italic) {
  static const QStringList families = InstalledFamily(
      {"Arial", "Liberation Sans", "Microsoft Sans Serif", "Tahoma", "DejaVu Sans"});
  return FontOf(families, QFont::SansSerif, pixel_size, bold, italic);
}

QLabel* NewLabel(QWidget* parent, const char* text, int x, int y, const QFont& font) {
  auto* label = new QLabel(QString::fromUtf8(text), parent);
  label->setTextFormat(Qt::PlainText);
  label->setFont(font);
  label->move(x, y);
  label->adjustSize();
  return label;
}

void SetObjectNames(std::initializer_list<std::pair<QObject*, const char*>> controls) {
  for (const auto& [control, name] : controls) {
    control->setObjectName(QString::fromLatin1(name));
  }
}

void SetTextColour(QWidget* widget, const QColor& colour) {
  QPalette palette = widget->palette();
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
    palette.setColor(group, QPalette::WindowText, colour);
    palette.setColor(group, QPalette::Text, colour);
    palette.setColor(group, QPalette::ButtonText, colour);
  }
  widget->setPalette(palette);
}

void FillBackground(QWidget* widget, const QColor& colour) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, colour);
  palette.setColor(QPalette::Button, colour);
  widget->setPalette(palette);
  widget->setAutoFillBackground(true);
}

QPixmap Picture(const char* name) {
  for (const NamedPicture& picture : Pictures) {
    if (picture.name == name) {
      return QPixmap(picture.xpm);
    }
  }
  return QPixmap();
}

QIcon ButtonPicture(const char* name) {
  QPixmap pixmap = Picture(name);
  const QImage image = pixmap.toImage();
  pixmap.setMask(pixmap.createMaskFromColor(image.pixelColor(0, image.height() - 1)));
  return QIcon(pixmap);
}

QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString FromWindows1251(std::string_view bytes) {
  QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
  QChar* out = text.data();
  for (const char byte : bytes) {
    const char16_t c = questions::Windows1251ToUnicode(static_cast<unsigned char>(byte));
    // QLineEdit draws these as spaces. Kept, a zero byte would also end the text where screen
    // readers get it: the accessibility bus's strings end at the first.
    *out++ = QChar(c < 0x20 && c != u'\t' ? u' ' : c);
  }
  return text;
}

std::optional<QByteArray> ToWindows1251(const QString& text) {
  QByteArray bytes(text.size(), Qt::Uninitialized);
  char* out = bytes.data();
  for (const QChar c : text) {
    // A surrogate is half of a character beyond the code page.
    const std::optional<unsigned char> byte =
        c.isSurrogate() ? std::nullopt : questions::UnicodeToWindows1251(c.unicode());
    if (!byte) {
      return std::nullopt;
    }
    *out++ = static_cast<char>(*byte);
  }
  return bytes;
}

QString OneLine(QString text) {
  for (QChar& c : text) {
    if (c.unicode() < 0x20) {
      c = QChar(0x2400 + c.unicode());
    } else if (c.unicode() == 0x7F) {
      c = QChar(0x2421);
    } else if (c == QChar::LineSeparator || c == QChar::ParagraphSeparator) {
      c = QChar(0x2424);
    }
  }
  return text;
}

}  // namespace look
