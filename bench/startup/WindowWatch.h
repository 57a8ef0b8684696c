#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <optional>

struct xcb_connection_t;

namespace bench {

struct WindowSize {
  int width = 0;
  int height = 0;
};

// Watches the X display of $DISPLAY for top-level windows being mapped, as a person waits for a
// window to appear. Create it before starting the program to watch, so that no window is missed.
class WindowWatch {
 public:
  // Throws std::runtime_error when the display cannot be opened.
  WindowWatch();
  WindowWatch(const WindowWatch&) = delete;
  WindowWatch& operator=(const WindowWatch&) = delete;
  ~WindowWatch();

  // Waits until a top-level window of the process `pid` (by its _NET_WM_PID) is mapped, and
  // returns the window's size without the frame; nothing when `timeout` passes first.
  std::optional<WindowSize> WaitForMappedWindow(pid_t pid, std::chrono::milliseconds timeout);

 private:
  // Whether `window` belongs to `pid`; its size then.
  std::optional<WindowSize> IfOwnedBy(std::uint32_t window, pid_t pid);
  void Watch(std::uint32_t window);

  xcb_connection_t* connection_ = nullptr;
  std::uint32_t root_ = 0;
  std::uint32_t pid_atom_ = 0;
};

}  // namespace bench
