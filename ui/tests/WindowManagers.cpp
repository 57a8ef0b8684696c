#include "ui/tests/WindowManagers.h"

#include <array>

#include "ui/tests/X11.h"

const WindowManagerTraits& ThisWindowManager() {
  using enum WindowManagerTraits::Minimise;
  static const std::array<WindowManagerTraits, 4> known = {{
      // name, offers for tool, tool, offers for dialog, dialog, box, chooser, icon name, early
      // clicks lost
      {"openbox", true, WithOwner, true, WithOwner, WithOwner, WithOwner, true},
      {"xfwm4", false, Alone, false, Alone, Refused, Refused, false},
      {"mutter", false, Refused, false, Refused, Refused, Refused, false, true},
      {"kwin", false, Refused, true, Alone, WithOwner, WithOwner, false},
  }};
  static const WindowManagerTraits unknown{};
  const QString name = x11::WindowManager();
  for (const WindowManagerTraits& traits : known) {
    if (traits.name == name) {
      return traits;
    }
  }
  return unknown;
}
