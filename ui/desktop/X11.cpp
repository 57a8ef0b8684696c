// The X11 side of ui/desktop/Desktop.h: the one place that talks to the X server directly, on
// Qt's own connection, by the standards that every window manager here follows (ICCCM and the
// freedesktop EWMH). The choice between the X server and Qt alone (another platform) is made once,
// by Chosen().
#include "ui/desktop/Desktop.h"

// The X server, on the connection that Qt opened.
#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QDir>
#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <optional>

#include "ui/Timings.h"
#include "ui/desktop/Native.h"

namespace desktop {
namespace {

struct FreeReply {
  void operator()(void* reply) const { std::free(reply); }
};
template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, FreeReply>;

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  const ReplyPtr<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
      connection,
      xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
      nullptr));
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

ReplyPtr<xcb_get_property_reply_t> Property(xcb_connection_t* connection, WId window,
                                            xcb_atom_t property, xcb_atom_t type,
                                            std::uint32_t length) {
  return ReplyPtr<xcb_get_property_reply_t>(xcb_get_property_reply(
      connection,
      xcb_get_property(connection, 0, static_cast<xcb_window_t>(window), property, type, 0, length),
      nullptr));
}

xcb_window_t Root(xcb_connection_t* connection) {
  return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

// Qt's pixels and the X server's: Qt scales a window's geometry by its device pixel ratio
// (QT_SCALE_FACTOR, or a screen's Xft.dpi above 96), round the screen's top-left corner, which
// both kinds of pixel share.
QPoint ToScreenPixels(const QWindow& window, const QPoint& place) {
  const QPoint origin =
      window.screen() != nullptr ? window.screen()->geometry().topLeft() : QPoint();
  return origin + (place - origin) * window.devicePixelRatio();
}

QMargins ToQtPixels(const QWindow& window, const QMargins& margins) {
  const qreal ratio = window.devicePixelRatio();
  return QMargins(qRound(margins.left() / ratio), qRound(margins.top() / ratio),
                  qRound(margins.right() / ratio), qRound(margins.bottom() / ratio));
}

// Whether the X server has `window` mapped; a window manager unmaps a minimised window, or keeps
// it mapped (mutter).
bool Mapped(xcb_connection_t* connection, WId window) {
  const ReplyPtr<xcb_get_window_attributes_reply_t> reply(xcb_get_window_attributes_reply(
      connection, xcb_get_window_attributes(connection, static_cast<xcb_window_t>(window)),
      nullptr));
  return reply && reply->map_state != XCB_MAP_STATE_UNMAPPED;
}

// The workspace that the window manager has `window` on (_NET_WM_DESKTOP), AllWorkspaces for one
// on all of them; nothing while it has told none.
constexpr std::uint32_t AllWorkspaces = 0xFFFFFFFF;
std::optional<std::uint32_t> Workspace(xcb_connection_t* connection, const QWidget& window) {
  if (!window.testAttribute(Qt::WA_WState_Created)) {
    return std::nullopt;
  }
  const auto reply = Property(connection, window.winId(), Atom(connection, "_NET_WM_DESKTOP"),
                              XCB_ATOM_CARDINAL, 1);
  if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4) {
    return std::nullopt;
  }
  return *static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
}

// Sends the window manager an EWMH request of `type` about `window`, with `data` (up to five).
void AskWindowManager(xcb_connection_t* connection, WId window, const char* type,
                      std::initializer_list<std::uint32_t> data) {
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = static_cast<xcb_window_t>(window);
  message.type = Atom(connection, type);
  std::copy(data.begin(), data.end(), std::begin(message.data.data32));
  xcb_send_event(connection, 0, Root(connection),
                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&message));
  xcb_flush(connection);
}

// Whether the window manager keeps `window` minimised (ICCCM's iconic state). Qt's own record of
// it now and then misses a minimising that the window manager did on its own.
bool Iconic(xcb_connection_t* connection, const QWidget& window) {
  if (!window.testAttribute(Qt::WA_WState_Created)) {
    return false;
  }
  const xcb_atom_t wm_state = Atom(connection, "WM_STATE");
  const auto reply = Property(connection, window.winId(), wm_state, wm_state, 1);
  constexpr std::uint32_t IconicState = 3;
  return reply && reply->format == 32 && xcb_get_property_value_length(reply.get()) >= 4 &&
         *static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get())) == IconicState;
}

// Whether the list of atoms `property` of `window` holds `atom`.
bool HoldsAtom(xcb_connection_t* connection, WId window, xcb_atom_t property, xcb_atom_t atom) {
  const auto reply = Property(connection, window, property, XCB_ATOM_ATOM, 1024);
  if (!reply || reply->format != 32) {
    return false;
  }
  const int count = xcb_get_property_value_length(reply.get()) / 4;
  const auto* held = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
  return std::find(held, held + count, atom) != held + count;
}

// Whether the window manager has minimised `window`: iconic, and hidden where it tells hidden
// windows (_NET_WM_STATE_HIDDEN), as Qt reads it. Five of the six window managers here make a
// window on another workspace iconic too, but never hidden.
bool IconicAndHidden(xcb_connection_t* connection, const QWidget& window) {
  if (!Iconic(connection, window)) {
    return false;
  }
  const xcb_atom_t hidden = Atom(connection, "_NET_WM_STATE_HIDDEN");
  return !HoldsAtom(connection, Root(connection), Atom(connection, "_NET_SUPPORTED"), hidden) ||
         HoldsAtom(connection, window.winId(), Atom(connection, "_NET_WM_STATE"), hidden);
}

// Asks for a caption with a close box only (AskForCloseBoxOnly) by Motif's hints, which every
// window manager here reads.
void SetCloseBoxOnlyHints(xcb_connection_t* connection, const QWindow& window) {
  const xcb_atom_t hints_property = Atom(connection, "_MOTIF_WM_HINTS");
  if (hints_property == XCB_ATOM_NONE) {
    return;
  }
  enum : std::uint32_t { Functions = 1, Decorations = 2 };
  enum : std::uint32_t { Move = 4, Close = 32 };
  enum : std::uint32_t { Border = 2, Title = 8 };
  const std::uint32_t hints[5] = {Functions | Decorations, Move | Close, Border | Title, 0, 0};
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window.winId()),
                      hints_property, hints_property, 32, 5, hints);
}

// Asks for a companion window's hints each time it is shown, and keeps it on its main window's
// workspace. Before the window is mapped the hints go into its properties: the widget's show
// event comes before Qt maps the window, and Qt keeps the properties it does not set itself. Once
// the window is on screen its states are asked for once more in a request to the window manager,
// as for a mapped window: a window manager that clears a hidden window's states when it gets round
// to it (mutter) may do so after the window was shown again. The task-bar and pager entries are
// left out by _NET_WM_STATE_SKIP_TASKBAR and _NET_WM_STATE_SKIP_PAGER, the workspace is
// _NET_WM_DESKTOP. The main window's moves to another workspace are told by its _NET_WM_DESKTOP; a
// window manager may move a program's other windows along of itself (openbox, marco).
class CompanionHints final : public QObject, public QAbstractNativeEventFilter {
 public:
  CompanionHints(xcb_connection_t* connection, QWidget& window, const QWidget& main)
      : QObject(&window), connection_(connection), window_(window), main_(main) {
    qGuiApp->installNativeEventFilter(this);
  }
  ~CompanionHints() override { qGuiApp->removeNativeEventFilter(this); }

  bool eventFilter(QObject* watched, QEvent* event) override {
    QWindow* handle = window_.windowHandle();
    if (watched == &window_ && event->type() == QEvent::Show && handle != nullptr) {
      SetCloseBoxOnlyHints(connection_, *handle);
      LeaveOutOfTaskBar(*handle);
      GoToMainWorkspace();
      handle->removeEventFilter(this);
      handle->installEventFilter(this);
    } else if (watched == handle && event->type() == QEvent::Expose && handle->isExposed()) {
      handle->removeEventFilter(this);
      AskToLeaveOutOfTaskBar(*handle);
      GoToMainWorkspace();
    }
    return false;
  }

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t" || !window_.isVisible() ||
        !main_.testAttribute(Qt::WA_WState_Created)) {
      return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
      const auto* change = reinterpret_cast<const xcb_property_notify_event_t*>(event);
      static const xcb_atom_t workspace = Atom(connection_, "_NET_WM_DESKTOP");
      if (change->window == main_.winId() && change->atom == workspace) {
        // Once a window manager that moves the program's windows along (openbox, marco) has
        // moved this one too.
        QTimer::singleShot(timings::CompanionFollowDelay, this, &CompanionHints::FollowMainWindow);
      }
    }
    return false;
  }

  // Moves the window to the main window's new workspace by a request, as a pager moves a window,
  // minimised or not: the window manager keeps it throughout. Withdrawn and mapped again there,
  // it was let go and taken up anew, and muffin without Cinnamon ended (its compositor's effects
  // took the window still fading out for one on a workspace) when the user followed within the
  // quarter of a second that the fading takes.
  void FollowMainWindow() {
    const std::optional<std::uint32_t> main = Workspace(connection_, main_);
    if (window_.isVisible() && main && !OnMainWorkspace()) {
      // 1: an application's own request.
      AskWindowManager(connection_, window_.winId(), "_NET_WM_DESKTOP", {*main, 1});
    }
  }

  // Whether the window is on a workspace where the main window is on show, as far as the window
  // manager tells.
  bool OnMainWorkspace() const {
    const std::optional<std::uint32_t> main = Workspace(connection_, main_);
    const std::optional<std::uint32_t> own = Workspace(connection_, window_);
    return !main || !own || *main == *own || *main == AllWorkspaces || *own == AllWorkspaces;
  }

  // Puts the window on the main window's workspace: by its property before it is mapped, as
  // window managers read it when they take a window up, and by a request once it is. A window
  // manager may have taken the property away from a window withdrawn a moment ago (openbox).
  void GoToMainWorkspace() {
    const std::optional<std::uint32_t> main = Workspace(connection_, main_);
    if (!main) {
      return;
    }
    const auto id = static_cast<xcb_window_t>(window_.winId());
    if (!Mapped(connection_, id)) {
      xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, id,
                          Atom(connection_, "_NET_WM_DESKTOP"), XCB_ATOM_CARDINAL, 32, 1, &*main);
      xcb_flush(connection_);
    } else if (!OnMainWorkspace()) {
      // 1: an application's own request.
      AskWindowManager(connection_, id, "_NET_WM_DESKTOP", {*main, 1});
    }
  }

 private:
  void LeaveOutOfTaskBar(const QWindow& window) const {
    const auto id = static_cast<xcb_window_t>(window.winId());
    const xcb_atom_t state = Atom(connection_, "_NET_WM_STATE");
    for (const xcb_atom_t atom : SkipStates()) {
      if (!HoldsAtom(connection_, id, state, atom)) {
        xcb_change_property(connection_, XCB_PROP_MODE_APPEND, id, state, XCB_ATOM_ATOM, 32, 1,
                            &atom);
      }
    }
  }

  void AskToLeaveOutOfTaskBar(const QWindow& window) const {
    const auto skip = SkipStates();
    // 1: add; both states; 1: an application's own request.
    AskWindowManager(connection_, window.winId(), "_NET_WM_STATE", {1, skip[0], skip[1], 1});
  }

  std::array<xcb_atom_t, 2> SkipStates() const {
    return {Atom(connection_, "_NET_WM_STATE_SKIP_TASKBAR"),
            Atom(connection_, "_NET_WM_STATE_SKIP_PAGER")};
  }

  xcb_connection_t* const connection_;
  QWidget& window_;
  const QWidget& main_;
};

CompanionHints* HintsOf(const QWidget& window) {
  for (QObject* child : window.children()) {
    if (auto* hints = dynamic_cast<CompanionHints*>(child)) {
      return hints;
    }
  }
  return nullptr;
}

// The calls of Desktop.h that need more than Qt, as Qt alone answers them: where the program's
// windows are on no X server (Wayland, offscreen), nothing beyond Qt's own record.
class QtAlone : public QObject {
 public:
  using QObject::QObject;

  virtual void MakeCompanion(QWidget& /*window*/, const QWidget& /*main*/) {}
  virtual bool OnMainWorkspace(const QWidget& /*window*/) const { return true; }
  virtual bool IsMinimised(const QWidget& window) const { return window.isMinimized(); }
  virtual bool TellsWindowState(const QByteArray& /*type*/, const void* /*message*/) const {
    return false;
  }
  virtual void BringBack(QWidget& /*window*/) {}
  virtual void Withdraw(QWidget& /*window*/) {}
  virtual QMargins FrameExtents(const QWindow& /*window*/) const { return {}; }
  virtual void PlaceAt(const QWindow& /*window*/, const QPoint& /*place*/) {}
  virtual void AskForCloseBoxOnly(const QWindow& /*window*/) {}
  virtual InputEvent ReadInputEvent(const QByteArray& /*type*/, const void* /*message*/) {
    return {};
  }
  virtual bool ListenToAllInput() { return false; }
};

// The same on the X server of Qt's connection.
class X11 final : public QtAlone {
 public:
  X11(QObject* parent, xcb_connection_t* connection) : QtAlone(parent), connection_(connection) {}

  void MakeCompanion(QWidget& window, const QWidget& main) override;
  bool OnMainWorkspace(const QWidget& window) const override;
  bool IsMinimised(const QWidget& window) const override;
  bool TellsWindowState(const QByteArray& type, const void* message) const override;
  void BringBack(QWidget& window) override;
  void Withdraw(QWidget& window) override;
  QMargins FrameExtents(const QWindow& window) const override;
  void PlaceAt(const QWindow& window, const QPoint& place) override;
  void AskForCloseBoxOnly(const QWindow& window) override;
  InputEvent ReadInputEvent(const QByteArray& type, const void* message) override;
  bool ListenToAllInput() override;

 private:
  xcb_connection_t* const connection_;
  // The latest server time that an event told the program: the moment of the user's latest doing
  // as far as the program knows, a click or key of its own or the window manager's activation of
  // one of its windows.
  xcb_timestamp_t latest_time_ = XCB_CURRENT_TIME;
  // The major opcode of XInput's events on the connection; 0 without XInput 2.
  std::uint8_t xinput_opcode_ = 0;
};

// The X server where Qt's windows are on one, else Qt alone: the one place that asks, once for
// the application object.
QtAlone& Chosen() {
  static QPointer<QtAlone> chosen;
  if (chosen == nullptr) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    chosen = x11 != nullptr ? new X11(qGuiApp, x11->connection()) : new QtAlone(qGuiApp);
  }
  return *chosen;
}

}  // namespace

void X11::MakeCompanion(QWidget& window, const QWidget& main) {
  window.installEventFilter(new CompanionHints(connection_, window, main));
}

bool X11::OnMainWorkspace(const QWidget& window) const {
  const CompanionHints* companion = HintsOf(window);
  return companion == nullptr || companion->OnMainWorkspace();
}

bool X11::IsMinimised(const QWidget& window) const {
  // By the window's states alone where it has them (WM_STATE, _NET_WM_STATE): Qt 6.4 counts a
  // window on another workspace as minimised too, and now and then misses a minimising.
  return window.testAttribute(Qt::WA_WState_Created) ? IconicAndHidden(connection_, window)
                                                     : window.isMinimized();
}

bool X11::TellsWindowState(const QByteArray& type, const void* message) const {
  if (type != "xcb_generic_event_t") {
    return false;
  }
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) {
    return false;
  }
  static const xcb_atom_t wm_state = Atom(connection_, "WM_STATE");
  static const xcb_atom_t net_wm_state = Atom(connection_, "_NET_WM_STATE");
  const xcb_atom_t changed = reinterpret_cast<const xcb_property_notify_event_t*>(event)->atom;
  return changed == wm_state || changed == net_wm_state;
}

void X11::BringBack(QWidget& window) {
  if (CompanionHints* companion = HintsOf(window)) {
    companion->GoToMainWorkspace();
  }
  if (Iconic(connection_, window) || (window.isVisible() && !Mapped(connection_, window.winId()))) {
    // Qt does not ask to activate a window that the window manager has unmapped until it is
    // mapped again. Mapping it asks for it back (ICCCM); the activation request does too, and is
    // the one that a window manager which keeps minimised windows mapped (mutter) or takes no
    // map request for them (KWin) honours. It carries the latest server time that ReadInputEvent
    // saw.
    const auto id = static_cast<xcb_window_t>(window.winId());
    xcb_map_window(connection_, id);
    const QWindow* focus = QGuiApplication::focusWindow();
    // 1: an application's own request.
    AskWindowManager(
        connection_, id, "_NET_ACTIVE_WINDOW",
        {1, latest_time_, focus != nullptr ? static_cast<std::uint32_t>(focus->winId()) : 0});
  }
}

void X11::Withdraw(QWidget& window) {
  if (!window.testAttribute(Qt::WA_WState_Created)) {
    return;
  }
  const auto id = static_cast<xcb_window_t>(window.winId());
  xcb_unmap_window(connection_, id);
  // ICCCM 4.1.4: the unmap, and a synthetic UnmapNotify to the root, which tells the window
  // manager of a window that it had already unmapped (minimised) too.
  xcb_unmap_notify_event_t unmap{};
  unmap.response_type = XCB_UNMAP_NOTIFY;
  unmap.event = Root(connection_);
  unmap.window = id;
  xcb_send_event(connection_, 0, Root(connection_),
                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&unmap));
  xcb_flush(connection_);
}

QMargins X11::FrameExtents(const QWindow& window) const {
  if (window.handle() == nullptr) {
    return {};
  }
  // _NET_FRAME_EXTENTS, which every window manager of the freedesktop standard sets.
  const auto reply = Property(connection_, window.winId(), Atom(connection_, "_NET_FRAME_EXTENTS"),
                              XCB_ATOM_CARDINAL, 4);
  if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 16) {
    return {};
  }
  const auto* extents = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
  // left, right, top, bottom
  return ToQtPixels(window, QMargins(static_cast<int>(extents[0]), static_cast<int>(extents[2]),
                                     static_cast<int>(extents[1]), static_cast<int>(extents[3])));
}

void X11::PlaceAt(const QWindow& window, const QPoint& qt_place) {
  if (window.handle() == nullptr) {
    return;
  }
  const QPoint place = ToScreenPixels(window, qt_place);
  const auto id = static_cast<xcb_window_t>(window.winId());
  const ReplyPtr<xcb_translate_coordinates_reply_t> on_screen(xcb_translate_coordinates_reply(
      connection_, xcb_translate_coordinates(connection_, id, Root(connection_), 0, 0), nullptr));
  if (on_screen && on_screen->dst_x == place.x() && on_screen->dst_y == place.y()) {
    return;
  }
  // ICCCM: a client's request to move its own window gives the place of the window itself, not
  // of the frame, with the static gravity that Qt sets for such a window.
  const std::uint32_t values[] = {static_cast<std::uint32_t>(place.x()),
                                  static_cast<std::uint32_t>(place.y())};
  xcb_configure_window(connection_, id, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
  xcb_flush(connection_);
}

void X11::AskForCloseBoxOnly(const QWindow& window) {
  SetCloseBoxOnlyHints(connection_, window);
}

InputEvent X11::ReadInputEvent(const QByteArray& type, const void* message) {
  if (type != "xcb_generic_event_t") {
    return {};
  }
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  switch (event->response_type & 0x7f) {
    case XCB_KEY_PRESS:
    case XCB_KEY_RELEASE:
    case XCB_BUTTON_RELEASE:
    case XCB_MOTION_NOTIFY:
      latest_time_ = reinterpret_cast<const xcb_key_press_event_t*>(event)->time;
      break;
    case XCB_PROPERTY_NOTIFY:
      latest_time_ = reinterpret_cast<const xcb_property_notify_event_t*>(event)->time;
      break;
    case XCB_FOCUS_IN: {
      // A focus that follows the pointer into a window is not the window's own.
      const auto* focus = reinterpret_cast<const xcb_focus_in_event_t*>(event);
      if (focus->detail != XCB_NOTIFY_DETAIL_POINTER) {
        return {InputEvent::Took, focus->event};
      }
      break;
    }
    case XCB_FOCUS_OUT: {
      const auto* focus = reinterpret_cast<const xcb_focus_out_event_t*>(event);
      if (focus->detail != XCB_NOTIFY_DETAIL_POINTER) {
        return {InputEvent::Lost, focus->event};
      }
      break;
    }
    case XCB_BUTTON_PRESS: {
      const auto* press = reinterpret_cast<const xcb_button_press_event_t*>(event);
      latest_time_ = press->time;
      return {InputEvent::Took, press->event};
    }
    case XCB_GE_GENERIC: {
      const auto* generic = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
      if (xinput_opcode_ != 0 && generic->extension == xinput_opcode_ &&
          (generic->event_type == XCB_INPUT_RAW_KEY_PRESS ||
           generic->event_type == XCB_INPUT_RAW_BUTTON_PRESS)) {
        latest_time_ = reinterpret_cast<const xcb_input_raw_key_press_event_t*>(event)->time;
        return {InputEvent::Pressed, 0};
      }
      break;
    }
    default:
      break;
  }
  return {};
}

bool X11::ListenToAllInput() {
  // Qt has set XInput 2 up on its connection where the server has it: its raw events.
  const xcb_query_extension_reply_t* xinput = xcb_get_extension_data(connection_, &xcb_input_id);
  if (xinput == nullptr || !xinput->present) {
    return false;
  }
  struct {
    xcb_input_event_mask_t head;
    std::uint32_t mask;
  } select{{XCB_INPUT_DEVICE_ALL_MASTER, 1},
           XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS};
  // Raw events come to the root window alone, of every press wherever it lands, also while
  // another client has grabbed the device (XInput 2.1).
  const ReplyPtr<xcb_generic_error_t> error(xcb_request_check(
      connection_,
      xcb_input_xi_select_events_checked(connection_, Root(connection_), 1, &select.head)));
  if (error) {
    return false;
  }
  xinput_opcode_ = xinput->major_opcode;
  return true;
}

void MakeCompanion(QWidget& window, const QWidget& main, CompanionFrame /*frame*/) {
  // A normal window with a caption and the close box alone (AskForCloseBoxOnly), which the window
  // managers frame alike; the kind of frame is Windows' alone.
  Chosen().MakeCompanion(window, main);
}

void UseSystemFontsQtDraws() {
  // Fontconfig gives every family it is asked for the nearest one of the same kind.
}

bool UsesSystemChooser() {
  return false;
}

QString GamesFolder() {
  return QDir::home().filePath(QStringLiteral("Games/Tiveron"));
}

bool native::OnMainWorkspace(const QWidget& window) {
  return Chosen().OnMainWorkspace(window);
}

bool IsMinimised(const QWidget& window) {
  return Chosen().IsMinimised(window);
}

bool TellsWindowState(const QByteArray& type, const void* message) {
  return Chosen().TellsWindowState(type, message);
}

void native::BringBack(QWidget& window) {
  Chosen().BringBack(window);
}

void Withdraw(QWidget& window) {
  Chosen().Withdraw(window);
}

QMargins FrameExtents(const QWindow& window) {
  return Chosen().FrameExtents(window);
}

void PlaceAt(const QWindow& window, const QPoint& place) {
  Chosen().PlaceAt(window, place);
}

void AskForCloseBoxOnly(const QWindow& window) {
  Chosen().AskForCloseBoxOnly(window);
}

InputEvent ReadInputEvent(const QByteArray& type, const void* message) {
  return Chosen().ReadInputEvent(type, message);
}

bool ListenToAllInput() {
  return Chosen().ListenToAllInput();
}

}  // namespace desktop
