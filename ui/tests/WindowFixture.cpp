#include "ui/tests/WindowFixture.h"

#include <QApplication>
#include <QTest>

#include "ui/tests/X11.h"

bool WindowFixture::StartProgram(questions::FileSystem& fs) {
  dir_ = std::make_unique<questions::testkit::TempDir>();
  boxes_ = std::make_unique<ModalWatcher>();
  windows_ = std::make_unique<TWindows>(fs);
  Main().show();
  return QTest::qWaitForWindowActive(&Main());
}

void WindowFixture::StopProgram() {
  windows_.reset();
  boxes_.reset();
  dir_.reset();
}

QString WindowFixture::PathOf(const QString& name) const {
  return QString::fromStdString((dir_->path() / name.toStdString()).string());
}

QString WindowFixture::Write(const QString& name, const std::string& bytes) {
  const QString path = PathOf(name);
  questions::testkit::WriteFile(path.toStdString(), bytes);
  return path;
}

void WindowFixture::PressShortcut(QWidget* window, Qt::Key key) {
  if (QApplication::activeWindow() == nullptr) {
    Main().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&Main()));
  }
  QTest::keyClick(window, key);
}

void WindowFixture::ClickOn(QWidget* control) {
  x11::ClickAt(control->mapToGlobal(control->rect().center()));
}

void WindowFixture::OpenByChooser(const QString& path) {
  boxes_->ThenChoose(path);
  PressShortcut(&Main(), Qt::Key_F2);
}
