#include "ui/Desktop.h"

#include <QGuiApplication>
#include <QWidget>
#include <cstdint>
#include <vector>

#ifdef VIEWER_X11
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#endif

namespace desktop {

#ifdef VIEWER_X11
namespace {

struct FreeReply {
  void operator()(void* reply) const { std::free(reply); }
};

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  const std::unique_ptr<xcb_intern_atom_reply_t, FreeReply> reply(xcb_intern_atom_reply(
      connection,
      xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
      nullptr));
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

xcb_connection_t* Connection() {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 != nullptr ? x11->connection() : nullptr;
}

// Whether the window manager keeps `window` minimised (ICCCM's iconic state). Qt's own record of
// it now and then misses a minimising that the window manager did on its own.
bool Iconic(const QWidget& window) {
  xcb_connection_t* connection = Connection();
  if (connection == nullptr || !window.testAttribute(Qt::WA_WState_Created)) {
    return false;
  }
  const xcb_atom_t wm_state = Atom(connection, "WM_STATE");
  const std::unique_ptr<xcb_get_property_reply_t, FreeReply> reply(xcb_get_property_reply(
      connection,
      xcb_get_property(connection, 0, static_cast<xcb_window_t>(window.winId()), wm_state, wm_state,
                       0, 1),
      nullptr));
  constexpr std::uint32_t IconicState = 3;
  return reply && reply->format == 32 && xcb_get_property_value_length(reply.get()) >= 4 &&
         *static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get())) == IconicState;
}

}  // namespace
#endif

void OfferNoMinimise(QWidget& window) {
#ifdef VIEWER_X11
  xcb_connection_t* connection = Connection();
  if (connection == nullptr) {
    return;
  }
  const auto id = static_cast<xcb_window_t>(window.winId());
  const xcb_atom_t type_property = Atom(connection, "_NET_WM_WINDOW_TYPE");
  const std::unique_ptr<xcb_get_property_reply_t, FreeReply> reply(xcb_get_property_reply(
      connection, xcb_get_property(connection, 0, id, type_property, XCB_ATOM_ATOM, 0, 32),
      nullptr));
  std::vector<xcb_atom_t> types{Atom(connection, "_NET_WM_WINDOW_TYPE_TOOLBAR")};
  if (reply && reply->format == 32) {
    const auto* qt_types = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    types.insert(types.end(), qt_types, qt_types + xcb_get_property_value_length(reply.get()) / 4);
  }
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, type_property, XCB_ATOM_ATOM, 32,
                      static_cast<std::uint32_t>(types.size()), types.data());
  xcb_flush(connection);
#else
  (void)window;
#endif
}

bool IsOnShow(const QWidget& window) {
#ifdef VIEWER_X11
  if (Iconic(window)) {
    return false;
  }
#endif
  return window.isVisible() && !window.isMinimized();
}

void ShowActive(QWidget& window) {
#ifdef VIEWER_X11
  if (Iconic(window)) {
    // Mapping a minimised window asks the window manager to restore it, whatever Qt believes.
    xcb_connection_t* connection = Connection();
    xcb_map_window(connection, static_cast<xcb_window_t>(window.winId()));
    xcb_flush(connection);
  }
#endif
  window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
  window.show();
  // Qt asks for the activation once the window manager has mapped the window.
  window.raise();
  window.activateWindow();
}

}  // namespace desktop
