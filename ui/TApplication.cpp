#include "ui/TApplication.h"

#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <exception>

#include "ui/Boxes.h"
#include "ui/desktop/Desktop.h"
#include "ui/Look.h"

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName(QStringLiteral("tiveron-viewer"));
  setDesktopFileName(QStringLiteral("tiveron-viewer"));
  setWindowIcon(QIcon(look::Picture("icon")));
  // The program speaks only Russian, so Qt does too, whatever the locale says: its own texts, and
  // the names of file types in the chooser, which Qt takes in the language of the default locale.
  QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
  // Qt's base catalogue itself: "qt_ru" only names it and the catalogues of Qt's other modules,
  // and fails to load when one of those is not installed. Beside the program first, where a
  // folder of the program ships it, then where Qt keeps its own.
  for (const QString& folder : {applicationDirPath() + QStringLiteral("/translations"),
                                QLibraryInfo::path(QLibraryInfo::TranslationsPath)}) {
    if (qt_texts_.load(QStringLiteral("qtbase_ru"), folder)) {
      installTranslator(&qt_texts_);
      break;
    }
  }
  desktop::UseSystemFontsQtDraws();
}

TApplication::~TApplication() = default;

bool TApplication::notify(QObject* receiver, QEvent* event) {
  flow_.Notice(receiver, event);
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& failure) {
    ShowErrorBox(QString::fromUtf8(failure.what()));
    return true;
  }
}
