#include "ui/Boxes.h"

#include <QIcon>
#include <QMessageBox>
#include <QPushButton>

#include "ui/Look.h"

namespace {

void ShowBox(QMessageBox::Icon icon, const QString& text) {
  // No parent: the box is centred on the screen and belongs to no one window.
  QMessageBox box(icon, QString::fromUtf8(look::ApplicationTitle), text, QMessageBox::NoButton);
  box.setTextFormat(Qt::PlainText);
  box.setWindowModality(Qt::ApplicationModal);
  QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
  box.setDefaultButton(ok);
  box.setEscapeButton(ok);
  box.exec();
}

}  // namespace

void ShowMessageBox(const QString& text) {
  ShowBox(QMessageBox::NoIcon, text);
}

void ShowErrorBox(const QString& text) {
  ShowBox(QMessageBox::Critical, WithPeriod(text));
}

QString WithPeriod(QString text) {
  if (!text.isEmpty() && text.back().unicode() > u'.') {
    text += u'.';
  }
  return text;
}

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName(QStringLiteral("tiveron-viewer"));
  setDesktopFileName(QStringLiteral("tiveron-viewer"));
  setWindowIcon(QIcon(look::Picture("icon")));
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& failure) {
    ShowErrorBox(QString::fromUtf8(failure.what()));
    return true;
  }
}
