#include "app/QtPlatform.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/Platform.h"
#include "app/SystemDisplays.h"

namespace platform {

bool UseReachablePlatform() {
  const Session session = CurrentSession();
  const Choice choice = KeepReachable(ChoosePlatform(session), session, SystemDisplays());
  if (choice.platform.empty()) {
    std::fputs((choice.error + "\n").c_str(), stderr);
    return false;
  }
  // Read by the application object when it loads its platform plugin.
  setenv("QT_QPA_PLATFORM", choice.platform.c_str(), 1);
  return true;
}

}  // namespace platform
