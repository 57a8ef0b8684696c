// The README's picture of the Windows build: the three windows as the program puts them, with a
// question of the base named on the command line on show and its answer shown, taken from the
// screen and cut to the windows' frames with a margin.
//
//   windows_screenshot BASE OUT.png
#include <QApplication>
#include <QPixmap>
#include <QRect>
#include <QScreen>
#include <QTimer>
#include <cstdio>

#include "ui/Program.h"
#include "ui/TApplication.h"
#include "ui/desktop/LocalPath.h"

int main(int argc, char** argv) {
  TApplication application(argc, argv);
  const QStringList arguments = QApplication::arguments();
  if (arguments.size() != 3) {
    std::fputs("usage: windows_screenshot BASE OUT.png\n", stderr);
    return 2;
  }
  TWindows windows;
  windows.Start(local_path::FromText(arguments.at(1)));
  int status = 1;
  QTimer::singleShot(1500, [&] {
    for (int step = 0; step < 4; ++step) {
      windows.MainForm.NextClick();
    }
    windows.MainForm.ShowAnswersClick();
    windows.MainForm.FindBtnClick();
    windows.MainForm.HelpAbout();
  });
  QTimer::singleShot(3500, [&] {
    QRect area;
    for (QWidget* window :
         {static_cast<QWidget*>(&windows.MainForm), static_cast<QWidget*>(&windows.FFind()),
          static_cast<QWidget*>(&windows.Form2())}) {
      area |= window->frameGeometry();
    }
    area.adjust(-12, -12, 12, 12);
    const QPixmap shot = windows.MainForm.screen()->grabWindow(0, area.x(), area.y(), area.width(),
                                                               area.height());
    status = shot.save(arguments.at(2)) ? 0 : 1;
    QApplication::quit();
  });
  application.exec();
  return status;
}
