/*
 * Waits until a given process has a mapped top-level window and returns that window's size. The
 * constructor asks the X server to announce new children of the root window; WaitForMappedWindow
 * then selects events on each suitable new window and checks its owner through the _NET_WM_PID
 * property. One object can serve several processes in turn, since events left from an earlier one
 * fail the owner check. It has to exist before the process starts, or the window's creation could
 * go unnoticed.
 */
#include "bench/startup/WindowWatch.h"

#include <poll.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace bench {

namespace {

// Frees what xcb allocated for a reply or an event.
struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};
template <class T>
using XcbPtr = std::unique_ptr<T, FreeDeleter>;

}  // namespace

WindowWatch::WindowWatch() {
  connection_ = xcb_connect(nullptr, nullptr);
  // xcb_connect returns an object even on failure, and that object must be released too. The
  // destructor does not run when a constructor throws, hence the explicit disconnect here and
  // below.
  if (xcb_connection_has_error(connection_) != 0) {
    xcb_disconnect(connection_);
    throw std::runtime_error("cannot open the X display (is DISPLAY set?)");
  }
  root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
  // New top-level windows are announced on the root window.
  const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
  const char name[] = "_NET_WM_PID";
  // The 0 creates the atom if no client has used it yet. The length leaves out the terminating
  // zero.
  XcbPtr<xcb_intern_atom_reply_t> atom(xcb_intern_atom_reply(
      connection_, xcb_intern_atom(connection_, 0, sizeof name - 1, name), nullptr));
  if (!atom) {
    xcb_disconnect(connection_);
    throw std::runtime_error("cannot intern _NET_WM_PID");
  }
  pid_atom_ = atom->atom;
  xcb_flush(connection_);
}

WindowWatch::~WindowWatch() {
  xcb_disconnect(connection_);
}

void WindowWatch::Watch(std::uint32_t window) {
  // The window's own map, also once the window manager has put it into a frame.
  const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
  xcb_change_window_attributes(connection_, window, XCB_CW_EVENT_MASK, &mask);
}

std::optional<WindowSize> WindowWatch::IfOwnedBy(std::uint32_t window, pid_t pid) {
  XcbPtr<xcb_get_property_reply_t> property(xcb_get_property_reply(
      connection_, xcb_get_property(connection_, 0, window, pid_atom_, XCB_ATOM_CARDINAL, 0, 1),
      nullptr));
  // A missing property has length 0, and a window that is already gone gives no reply; both count
  // as not owned.
  if (!property || xcb_get_property_value_length(property.get()) != 4) {
    return std::nullopt;
  }
  std::uint32_t owner = 0;
  std::memcpy(&owner, xcb_get_property_value(property.get()), sizeof owner);
  if (owner != static_cast<std::uint32_t>(pid)) {
    return std::nullopt;
  }
  XcbPtr<xcb_get_geometry_reply_t> geometry(
      xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr));
  if (!geometry) {
    return std::nullopt;
  }
  return WindowSize{geometry->width, geometry->height};
}

std::optional<WindowSize> WindowWatch::WaitForMappedWindow(pid_t pid,
                                                           std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (true) {
    // Waiting for a reply can move events from the socket into xcb's queue, where poll does not
    // see them, so the queue is emptied before sleeping.
    while (XcbPtr<xcb_generic_event_t> event{xcb_poll_for_event(connection_)}) {
      // The top bit marks events sent by another client and is masked off. Errors, such as for a
      // window that vanished, have type 0 and reach the default case.
      switch (event->response_type & 0x7F) {
        case XCB_CREATE_NOTIFY: {
          const auto* created = reinterpret_cast<xcb_create_notify_event_t*>(event.get());
          if (created->parent != root_ || created->override_redirect != 0) {
            break;
          }
          // Selecting events must precede the query: an earlier map shows in the reply, a later
          // one arrives as an event. In the other order a map in between would be lost.
          Watch(created->window);
          // It may have been mapped before it was watched.
          XcbPtr<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
              connection_, xcb_get_window_attributes(connection_, created->window), nullptr));
          if (attributes && attributes->map_state != XCB_MAP_STATE_UNMAPPED) {
            if (auto size = IfOwnedBy(created->window, pid)) {
              return size;
            }
          }
          break;
        }
        case XCB_MAP_NOTIFY: {
          const auto* mapped = reinterpret_cast<xcb_map_notify_event_t*>(event.get());
          if (mapped->override_redirect != 0) {
            break;
          }
          if (auto size = IfOwnedBy(mapped->window, pid)) {
            return size;
          }
          break;
        }
        default:
          break;
      }
    }
    // xcb_poll_for_event also returns null when the connection is broken, so that is told apart
    // here.
    if (xcb_connection_has_error(connection_) != 0) {
      throw std::runtime_error("the connection to the X display broke");
    }
    // Requests still buffered would not reach the server during the sleep.
    xcb_flush(connection_);
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // This also keeps a negative timeout from poll, which would wait without limit.
    if (left.count() <= 0) {
      return std::nullopt;
    }
    // The result of poll is not needed: after data, a timeout or a signal, the loop checks events
    // and deadline again.
    pollfd fd{xcb_get_file_descriptor(connection_), POLLIN, 0};
    ::poll(&fd, 1, static_cast<int>(left.count()));
  }
}

}  // namespace bench
