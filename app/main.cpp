#include <cstdio>
#include <cstdlib>

#include "ui/Boxes.h"
#include "ui/Program.h"

int main(int argc, char** argv) {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
  if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr &&
      std::getenv("QT_QPA_PLATFORM") == nullptr) {
    std::fputs("tiveron-viewer: no display to show the windows on (DISPLAY is not set)\n", stderr);
    return 1;
  }
#endif
  TApplication application(argc, argv);
  TWindows windows;
  windows.MainForm.show();
  return application.exec();
}
