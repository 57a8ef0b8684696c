#include <QCursor>
#include <QFile>
#include <QPoint>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <cstdio>
#include <map>
#include <string>

#include "ui/Boxes.h"
#include "ui/tests/WindowTests.h"

namespace {

std::map<std::string, std::function<int(int, char**)>>& Tests() {
  static std::map<std::string, std::function<int(int, char**)>> tests;
  return tests;
}

}  // namespace

bool RegisterWindowTest(const char* name, std::function<int(int, char**)> run) {
  Tests()[name] = std::move(run);
  return true;
}

void PointAt(QWidget* widget) {
  const QPoint middle = widget->mapToGlobal(widget->rect().center());
  QCursor::setPos(middle);
  // The jump of a warped pointer may reach the window as an entry without a motion (mutter 48,
  // now and then), and Qt's tooltips start from a motion: a person's pointer moves on a little.
  if (QTest::qWaitFor([widget] { return widget->underMouse(); }, 1000)) {
    QCursor::setPos(middle + QPoint(1, 0));
  }
}

// ui_tests CLASS [QtTest options]: runs the window tests of CLASS in real windows.
int main(int argc, char** argv) {
  // Qt's file chooser keeps its state (folders, column widths) in the user's settings and takes it
  // up again the next time: each run starts from none and leaves the user's settings alone.
  QTemporaryDir settings;
  if (!settings.isValid()) {
    std::fputs("ui_tests: no temporary folder for the settings\n", stderr);
    return 1;
  }
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(settings.path()));
  TApplication application(argc, argv);
  if (argc < 2 || Tests().count(argv[1]) == 0) {
    std::fputs("usage: ui_tests CLASS [QtTest options]; classes:", stderr);
    for (const auto& [name, run] : Tests()) {
      std::fprintf(stderr, " %s", name.c_str());
    }
    std::fputs("\n", stderr);
    return 2;
  }
  const std::string name = argv[1];
  argv[1] = argv[0];
  // QtTest returns the number of failures; 77 of them must not read as ctest's "skipped".
  return Tests()[name](argc - 1, argv + 1) == 0 ? 0 : 1;
}
