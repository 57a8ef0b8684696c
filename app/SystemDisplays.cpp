#include "app/SystemDisplays.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdarg>
#include <cstdlib>

namespace platform {

namespace {

class SystemDisplaysImpl final : public Displays {
 public:
  Answer ConnectX11(const std::string& display) override {
    // libxcb writes the reason of a server that turns the connection down to standard error
    // itself, in English: it is caught, and tells the refusal from a display without a server.
    // The program has no other thread yet.
    int reason[2] = {-1, -1};
    const int error_output = dup(STDERR_FILENO);
    const bool caught = error_output >= 0 && pipe2(reason, O_CLOEXEC | O_NONBLOCK) == 0 &&
                        dup2(reason[1], STDERR_FILENO) >= 0;
    xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
    const bool accepted = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    char byte = 0;
    const bool refused = caught && read(reason[0], &byte, 1) == 1;
    if (error_output >= 0) {
      dup2(error_output, STDERR_FILENO);
      close(error_output);
    }
    for (int end : reason) {
      if (end >= 0) {
        close(end);
      }
    }
    if (accepted) {
      return Answer::Accepted;
    }
    return refused ? Answer::Refused : Answer::None;
  }

  Answer ConnectWayland(const std::string& display) override {
    if (std::getenv("WAYLAND_SOCKET") != nullptr) {
      return Answer::Accepted;
    }
    // Its headers are not needed for three calls; Qt's Wayland platform loads the same library.
    void* library = dlopen("libwayland-client.so.0", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
      return Answer::None;
    }
    using Connect = void* (*)(const char*);
    using Disconnect = void (*)(void*);
    using SetLogHandler = void (*)(void (*)(const char*, va_list));
    auto connect = reinterpret_cast<Connect>(dlsym(library, "wl_display_connect"));
    auto disconnect = reinterpret_cast<Disconnect>(dlsym(library, "wl_display_disconnect"));
    auto set_log_handler =
        reinterpret_cast<SetLogHandler>(dlsym(library, "wl_log_set_handler_client"));
    bool reached = false;
    if (connect != nullptr && disconnect != nullptr && set_log_handler != nullptr) {
      // The library prints its own reasons, which the program's one line says instead.
      set_log_handler([](const char*, va_list) {});
      if (void* connection = connect(display.empty() ? nullptr : display.c_str())) {
        disconnect(connection);
        reached = true;
      }
    }
    dlclose(library);
    return reached ? Answer::Accepted : Answer::None;
  }
};

}  // namespace

Displays& SystemDisplays() {
  static SystemDisplaysImpl displays;
  return displays;
}

}  // namespace platform
