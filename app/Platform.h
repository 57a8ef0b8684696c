#pragma once

#include <string>

// The choice of the window system that the program's windows go to, made before the application
// object exists, which ends the program with an abort when it finds no display it can use.
// Standard C++ alone, so that it can be decided and tested without a display; the displays are
// tried through Displays (SystemDisplays.h).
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

// What a display answers to a connection now.
enum class Answer {
  Accepted,
  // Nothing answers there.
  None,
  // It answers, and turns the connection down (no authorisation).
  Refused,
};

// Whether a display can be reached.
class Displays {
 public:
  Displays(const Displays&) = delete;
  Displays& operator=(const Displays&) = delete;

  // The X server that `display` (a value of DISPLAY, not empty) names, with this user's
  // authorisation.
  virtual Answer ConnectX11(const std::string& display) = 0;
  // The Wayland compositor that `display` (a value of WAYLAND_DISPLAY) names; empty: the default
  // one, "wayland-0". Accepted or None.
  virtual Answer ConnectWayland(const std::string& display) = 0;

 protected:
  Displays() = default;
  ~Displays() = default;
};

// The platform to start with, or why there is none.
struct Choice {
  // The value for QT_QPA_PLATFORM; empty when no display can be reached.
  std::string platform;
  // Then the one line to print, without its line end, that names the displays that were tried.
  std::string error;
};

// Of `platforms` (ChoosePlatform's answer: names separated by ";", each with its own ":options"),
// those from the first whose display is reached on: the first is the one the windows go to, and
// Qt tries the others only when it fails after all. The displays of xcb and of the wayland
// platforms are tried, from the `session`'s variables, one after another until one is reached;
// any other platform (offscreen, vnc, ...) counts as reached. None reached, or no platform at all:
// no platform, and the error.
Choice KeepReachable(const std::string& platforms, const Session& session, Displays& displays);

}  // namespace platform
