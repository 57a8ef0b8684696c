#pragma once

// The window system that the application object takes its windows to, set before it exists.
namespace platform {

// Sets the window system for Qt to load (QT_QPA_PLATFORM) where the system has several: on Linux
// the one that ChoosePlatform and KeepReachable give on this machine's displays, since Qt ends
// the program with an abort when it cannot reach the display. False when no display can be
// reached, after the line that says so on standard error. On Windows, whose one window system Qt
// always reaches, it does nothing.
bool UseReachablePlatform();

}  // namespace platform
