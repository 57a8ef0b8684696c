#pragma once

#include <string>

// The choice of the window system that the program's windows go to, made before the application
// object exists. Standard C++ alone, so that it can be decided and tested without a display.
namespace platform {

// What the session says about its displays: the variables XDG_SESSION_TYPE, DISPLAY,
// WAYLAND_DISPLAY and QT_QPA_PLATFORM, an unset one as an empty text.
struct Session {
  std::string session_type;
  std::string display;
  std::string wayland_display;
  std::string qpa_platform;
};

// The session of this process, from its environment.
Session CurrentSession();

// The value for QT_QPA_PLATFORM: a platform the user set wins; else, where an X server is
// reachable (also XWayland on a Wayland desktop), X11, so that the windows keep the places the
// program gives them, with Wayland as the fallback when the session has a compositor; else
// Wayland, where the compositor places the windows. Empty when there is no display at all.
std::string ChoosePlatform(const Session& session);

}  // namespace platform
