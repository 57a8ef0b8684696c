#include "app/Platform.h"

#include <cstdlib>

namespace platform {

namespace {

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

}  // namespace

Session CurrentSession() {
  return {Variable("XDG_SESSION_TYPE"), Variable("DISPLAY"), Variable("WAYLAND_DISPLAY"),
          Variable("QT_QPA_PLATFORM")};
}

std::string ChoosePlatform(const Session& session) {
  if (!session.qpa_platform.empty()) {
    return session.qpa_platform;
  }
  // A Wayland session's compositor listens at its default place even when the variable is unset:
  // good enough for a fallback, not for a first choice.
  const bool compositor = !session.wayland_display.empty() || session.session_type == "wayland";
  if (!session.display.empty()) {
    return compositor ? "xcb;wayland" : "xcb";
  }
  if (!session.wayland_display.empty()) {
    return "wayland";
  }
  return {};
}

}  // namespace platform
