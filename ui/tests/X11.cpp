/*
 * Asks the X server about windows over Qt's own xcb connection and acts on them as a window
 * manager's client or a user would. Queries send a request and block for its reply, and a failed
 * one, such as for a window that is gone, comes back as a null reply that turns into an empty or
 * zero result. Window properties are read through one helper, on which the typed readers and then
 * the window-manager questions are built. Requests that have no reply are flushed at once. Mouse
 * and key input goes through the xdotool program instead, and the server's time is taken over a
 * separate short-lived connection.
 */
#include "ui/tests/X11.h"

#include <xcb/xcb.h>

#include <QCursor>
#include <QGuiApplication>
#include <QMargins>
#include <QProcess>
#include <QWidget>
#include <QWindow>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace x11 {
namespace {

// The connection belongs to Qt, so callers must not disconnect it. It is null when the application
// does not run on the xcb platform.
xcb_connection_t* Connection() {
  auto* x = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x != nullptr ? x->connection() : nullptr;
}

}  // namespace

// The root of the first screen in the server's setup data; Screen() measures that same screen.
unsigned Root() {
  return xcb_setup_roots_iterator(xcb_get_setup(Connection())).data->root;
}

namespace {

// xcb allocates its replies with malloc and leaves them to the caller, hence std::free as the
// deleter. A null reply is allowed, and the deleter is then not called.
template <typename Reply>
using Owned = std::unique_ptr<Reply, decltype(&std::free)>;

// The 0 is only_if_exists: a name the server does not know yet is interned, so XCB_ATOM_NONE comes
// back only when the request fails.
xcb_atom_t Atom(const char* name) {
  Owned<xcb_intern_atom_reply_t> reply(
      xcb_intern_atom_reply(
          Connection(), xcb_intern_atom(Connection(), 0, static_cast<uint16_t>(strlen(name)), name),
          nullptr),
      &std::free);
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// The first 0 keeps the property in place after the read. The length counts 32-bit units, so at
// most 4096 bytes arrive, that is 1024 atoms or windows, and a longer value is cut there. A
// property the window lacks still gives a reply, with format 0 and no data, which is why callers
// look at the format or the length too.
Owned<xcb_get_property_reply_t> Property(xcb_window_t window, const char* name) {
  return {xcb_get_property_reply(Connection(),
                                 xcb_get_property(Connection(), 0, window, Atom(name),
                                                  XCB_GET_PROPERTY_TYPE_ANY, 0, 1024),
                                 nullptr),
          &std::free};
}

}  // namespace

void AskWindowManager(unsigned window, const char* type, unsigned first, unsigned second) {
  // Zeroed, so that the three data values not set below go out as 0.
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = window;
  message.type = Atom(type);
  message.data.data32[0] = first;
  message.data.data32[1] = second;
  // The window manager is the client that selects substructure redirection on the root, so this
  // mask is what brings the message to it.
  xcb_send_event(Connection(), 0, Root(),
                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&message));
  // The request has no reply to wait for; without the flush it could stay in the output buffer.
  xcb_flush(Connection());
}

QRect Screen() {
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(Connection())).data;
  return QRect(0, 0, screen->width_in_pixels, screen->height_in_pixels);
}

// Goes by windowHandle() because QWidget::winId() would itself create a native window for a widget
// that has none.
unsigned WindowOf(const QWidget* widget) {
  return widget->windowHandle() != nullptr ? static_cast<unsigned>(widget->windowHandle()->winId())
                                           : 0;
}

QList<unsigned> Property32(unsigned window, const char* name) {
  auto reply = Property(window, name);
  QList<unsigned> values;
  // A property of another format, or a missing one, gives an empty list.
  if (reply && reply->format == 32) {
    const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    // The length is in bytes, and xcb packs format 32 as four bytes a value: 12 bytes are 3
    // values.
    for (int i = 0; i < xcb_get_property_value_length(reply.get()) / 4; ++i) {
      values << data[i];
    }
  }
  return values;
}

QStringList Atoms(unsigned window, const char* name) {
  QStringList names;
  for (unsigned atom : Property32(window, name)) {
    names << AtomName(atom);
  }
  return names;
}

// An empty list leaves the property in place with no values; it does not delete it.
void SetAtoms(unsigned window, const char* name, const QStringList& atoms) {
  std::vector<xcb_atom_t> values;
  for (const QString& atom : atoms) {
    values.push_back(Atom(atom.toLatin1().constData()));
  }
  xcb_change_property(Connection(), XCB_PROP_MODE_REPLACE, window, Atom(name), XCB_ATOM_ATOM, 32,
                      static_cast<uint32_t>(values.size()), values.data());
  xcb_flush(Connection());
}

QString Text(unsigned window, const char* name) {
  auto reply = Property(window, name);
  if (!reply || reply->format != 8) {
    return {};
  }
  // The value carries no terminating zero, so its length must be passed.
  return QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(reply.get())),
                           xcb_get_property_value_length(reply.get()));
}

QString AtomName(unsigned atom) {
  Owned<xcb_get_atom_name_reply_t> reply(
      xcb_get_atom_name_reply(Connection(), xcb_get_atom_name(Connection(), atom), nullptr),
      &std::free);
  if (!reply) {
    return {};
  }
  return QString::fromLatin1(xcb_get_atom_name_name(reply.get()),
                             xcb_get_atom_name_name_length(reply.get()));
}

// The root names a check window, and that window carries the manager's name. Without the property
// the result is empty.
QString WindowManager() {
  const QList<unsigned> check = Property32(Root(), "_NET_SUPPORTING_WM_CHECK");
  const QString name = check.isEmpty() ? QString() : Text(check.first(), "_NET_WM_NAME").toLower();
  const qsizetype fork = name.indexOf(u'(');
  // For "mutter (muffin)" the bracket is at 7: sliced(8) gives "muffin)" and chopped(1) "muffin".
  // A name without a closing bracket at its end stays whole.
  return fork >= 0 && name.endsWith(u')') ? name.sliced(fork + 1).chopped(1) : name;
}

QList<unsigned> ClientWindows() {
  return Property32(Root(), "_NET_CLIENT_LIST");
}

QList<unsigned> ClientWindowsNamed(const QString& title) {
  QList<unsigned> named;
  for (unsigned window : ClientWindows()) {
    if (Text(window, "_NET_WM_NAME") == title) {
      named << window;
    }
  }
  return named;
}

QList<unsigned> Stacking() {
  return Property32(Root(), "_NET_CLIENT_LIST_STACKING");
}

unsigned ActiveWindow() {
  auto reply = Property(Root(), "_NET_ACTIVE_WINDOW");
  // A missing property also gives a reply, but with no bytes to read a window from.
  if (!reply || xcb_get_property_value_length(reply.get()) < 4) {
    return 0;
  }
  return *static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
}

unsigned KeyboardFocus() {
  const Owned<xcb_get_input_focus_reply_t> focus(
      xcb_get_input_focus_reply(Connection(), xcb_get_input_focus(Connection()), nullptr),
      &std::free);
  // Neither value is a window whose parents could be climbed: one means no focus, the other that
  // the focus follows the pointer.
  if (!focus || focus->focus == XCB_NONE || focus->focus == XCB_INPUT_FOCUS_POINTER_ROOT) {
    return 0;
  }
  // Up to the child of the root, or of the window manager's frame: the window that carries
  // WM_STATE.
  for (xcb_window_t window = focus->focus; window != XCB_NONE && window != Root();) {
    if (!Property32(window, "WM_STATE").isEmpty()) {
      return window;
    }
    const Owned<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(Connection(), xcb_query_tree(Connection(), window), nullptr),
        &std::free);
    if (!tree) {
      break;
    }
    window = tree->parent;
  }
  return focus->focus;
}

QString WmState(unsigned window) {
  const QList<unsigned> state = Property32(window, "WM_STATE");
  // value(0) is 0 for an empty list, so a window without WM_STATE falls to the default.
  switch (state.value(0)) {
    case 1:
      return QStringLiteral("Normal");
    case 3:
      return QStringLiteral("Iconic");
    default:
      return QStringLiteral("Withdrawn");
  }
}

bool IsViewable(unsigned window) {
  Owned<xcb_get_window_attributes_reply_t> attributes(
      xcb_get_window_attributes_reply(Connection(), xcb_get_window_attributes(Connection(), window),
                                      nullptr),
      &std::free);
  return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

bool IsOnScreen(unsigned window) {
  return IsViewable(window) && WmState(window) == QLatin1String("Normal") &&
         !Atoms(window, "_NET_WM_STATE").contains(QStringLiteral("_NET_WM_STATE_HIDDEN"));
}

QRect FrameOnScreen(unsigned window) {
  // The frame is the window manager's child of the root that holds `window`.
  xcb_window_t frame = window;
  for (;;) {
    Owned<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(Connection(), xcb_query_tree(Connection(), frame), nullptr),
        &std::free);
    // Stops at the child of the root, whose geometry is therefore already in screen coordinates. A
    // window without a frame is its own result.
    if (!tree || tree->parent == tree->root) {
      break;
    }
    frame = tree->parent;
  }
  Owned<xcb_get_geometry_reply_t> geometry(
      xcb_get_geometry_reply(Connection(), xcb_get_geometry(Connection(), frame), nullptr),
      &std::free);
  if (!geometry) {
    return {};
  }
  // The server's width leaves out the border, while x and y are its outer corner: 800 wide with a
  // border of 1 covers 802.
  return {geometry->x, geometry->y, geometry->width + 2 * geometry->border_width,
          geometry->height + 2 * geometry->border_width};
}

QRect PlaceOnScreen(unsigned window) {
  Owned<xcb_get_geometry_reply_t> geometry(
      xcb_get_geometry_reply(Connection(), xcb_get_geometry(Connection(), window), nullptr),
      &std::free);
  // Geometry gives a position relative to the parent, which may be the frame, so the window's own
  // origin is translated to the root instead.
  Owned<xcb_translate_coordinates_reply_t> place(
      xcb_translate_coordinates_reply(
          Connection(), xcb_translate_coordinates(Connection(), window, Root(), 0, 0), nullptr),
      &std::free);
  if (!geometry || !place) {
    return {};
  }
  return {place->dst_x, place->dst_y, geometry->width, geometry->height};
}

QRect DrawnFrameOnScreen(unsigned window) {
  const QRect place = PlaceOnScreen(window);
  if (place.isNull()) {
    return {};
  }
  // left, right, top, bottom
  const QList<unsigned> extents = Property32(window, "_NET_FRAME_EXTENTS");
  const auto extent = [&extents](int i) { return static_cast<int>(extents.value(i)); };
  // The property's order is left, right, top, bottom, but QMargins takes left, top, right, bottom.
  // With extents 1, 1, 24, 1, a window of 800x600 at (101, 124) gives 802x625 at (100, 100).
  // Extents not told count as 0 and leave the place as it is.
  return place.marginsAdded(QMargins(extent(0), extent(2), extent(1), extent(3)));
}

int TitleBarHeight(unsigned window) {
  return static_cast<int>(Property32(window, "_NET_FRAME_EXTENTS").value(2));
}

QList<unsigned> ViewablePopups() {
  QList<unsigned> popups;
  for (QWindow* window : QGuiApplication::allWindows()) {
    // Skips windows with no platform window yet, since winId() would create one.
    if (window->handle() == nullptr) {
      continue;
    }
    const auto id = static_cast<xcb_window_t>(window->winId());
    Owned<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(Connection(), xcb_get_window_attributes(Connection(), id),
                                        nullptr),
        &std::free);
    // Override-redirect marks windows that the window manager leaves alone, as menus and tooltips
    // are.
    if (attributes && attributes->override_redirect &&
        attributes->map_state == XCB_MAP_STATE_VIEWABLE) {
      popups << id;
    }
  }
  return popups;
}

void Minimise(unsigned window) {
  // ICCCM: WM_CHANGE_STATE with IconicState.
  AskWindowManager(window, "WM_CHANGE_STATE", 3, 0);
}

namespace {

// The X server's time now: that of a property change on a window of a connection of its own,
// whose events nobody else reads.
xcb_timestamp_t ServerTime() {
  xcb_connection_t* own = xcb_connect(nullptr, nullptr);
  xcb_timestamp_t time = XCB_CURRENT_TIME;
  if (xcb_connection_has_error(own) == 0) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(own)).data;
    const xcb_window_t window = xcb_generate_id(own);
    // Chosen when the window is created, before the property changes, or the notification would
    // not be sent.
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(own, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
    // Appending zero bytes changes nothing in the value but still makes the server send a
    // notification with its time.
    xcb_change_property(own, XCB_PROP_MODE_APPEND, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0,
                        nullptr);
    xcb_flush(own);
    // Ends with null if the connection breaks; the time then stays XCB_CURRENT_TIME.
    while (xcb_generic_event_t* event = xcb_wait_for_event(own)) {
      // The top bit only marks events sent by another client, so it is masked off before
      // comparing.
      const bool told = (event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY;
      if (told) {
        time = reinterpret_cast<xcb_property_notify_event_t*>(event)->time;
      }
      std::free(event);
      if (told) {
        break;
      }
    }
    xcb_destroy_window(own, window);
  }
  // Needed after a failed connect too, as xcb returns an object to release even then.
  xcb_disconnect(own);
  return time;
}

}  // namespace

void Activate(unsigned window) {
  // 2: from a pager, the user's own choice, with the time of the click on it, as a pager sends
  // it: at the current time, which mutter and muffin take as the time when they get round to the
  // request, a busy window manager may date the click after the user's next key, and then take
  // what the program asks for at that key for an older request and refuse it.
  AskWindowManager(window, "_NET_ACTIVE_WINDOW", 2, ServerTime());
}

// One xdotool run does the move, the 0.2 second pause and the click in order, and execute() blocks
// until it has finished.
void ClickAt(const QPoint& point) {
  // Through the X server's test extension, so that the window manager sees it as a person's.
  QProcess::execute(QStringLiteral("xdotool"),
                    {QStringLiteral("mousemove"), QString::number(point.x()),
                     QString::number(point.y()), QStringLiteral("sleep"), QStringLiteral("0.2"),
                     QStringLiteral("click"), QStringLiteral("1")});
}

void PressKey(const char* name) {
  QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QString::fromLatin1(name)});
}

void MovePointer(const QPoint& point) {
  QProcess::execute(
      QStringLiteral("xdotool"),
      {QStringLiteral("mousemove"), QString::number(point.x()), QString::number(point.y())});
}

// The button stays down after the process ends, so a drag is PressButton(), MovePointer() and then
// ReleaseButton().
void PressButton() {
  QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("mousedown"), QStringLiteral("1")});
}

void ReleaseButton() {
  QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("mouseup"), QStringLiteral("1")});
}

}  // namespace x11
