#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/Platform.h"
#include "ui/Boxes.h"
#include "ui/Program.h"

int main(int argc, char** argv) {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
  const std::string platform = platform::ChoosePlatform(platform::CurrentSession());
  if (platform.empty()) {
    std::fputs("tiveron-viewer: no display to show the windows on (DISPLAY is not set)\n", stderr);
    return 1;
  }
  // Read by the application object when it loads its platform plugin.
  setenv("QT_QPA_PLATFORM", platform.c_str(), 1);
#endif
  TApplication application(argc, argv);
  TWindows windows;
  windows.MainForm.show();
  return application.exec();
}
