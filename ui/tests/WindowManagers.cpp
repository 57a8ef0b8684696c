#include "ui/tests/WindowManagers.h"

#include <array>

#include "ui/tests/X11.h"

const WindowManagerTraits& ThisWindowManager() {
  using enum WindowManagerTraits::Minimise;
  static const std::array<WindowManagerTraits, 6> known = {{
      // name, offers for companion, companion, box, chooser, icon name, early clicks lost,
      // menu button, main window back under a modal one
      {"openbox", true, Alone, WithOwner, WithOwner, true},
      {"xfwm4", false, Alone, Refused, Refused, false, false, false, true},
      {"mutter", false, Refused, Refused, Refused, false, true, false, true},
      {"kwin", true, Alone, WithOwner, WithOwner, false},
      {"marco", false, Alone, Alone, Alone, false},
      {"muffin", false, Alone, Alone, Alone, false, false, true, true},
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
