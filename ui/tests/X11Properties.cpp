/*
 * Reads and writes window properties by name over Qt's own XCB connection, for windows given as a
 * WId. The readers go through Get(), which returns an owned reply or null, and then check the
 * format before they touch the bytes. A failure is not reported: readers fall back to an empty
 * result or "Withdrawn", and without a connection SetAtoms() does nothing.
 */
#include "ui/tests/X11Properties.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace x11 {

namespace {

// A deleter type without state, so that a ReplyPtr can be made from a bare pointer or nullptr.
struct FreeReply {
  void operator()(void* reply) const { std::free(reply); }
};
template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, FreeReply>;

xcb_connection_t* Connection() {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 != nullptr ? x11->connection() : nullptr;
}

// Creates the atom when the server does not know it yet (only_if_exists is 0).
xcb_atom_t Atom(xcb_connection_t* c, const QByteArray& name) {
  const ReplyPtr<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
      c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(name.size()), name.constData()),
      nullptr));
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

ReplyPtr<xcb_get_property_reply_t> Get(WId window, const char* property) {
  xcb_connection_t* c = Connection();
  if (c == nullptr) {
    return nullptr;
  }
  // The length counts 4-byte units, so up to 16384 bytes are read; the property is not deleted.
  return ReplyPtr<xcb_get_property_reply_t>(xcb_get_property_reply(
      c,
      xcb_get_property(c, 0, static_cast<xcb_window_t>(window), Atom(c, property),
                       XCB_GET_PROPERTY_TYPE_ANY, 0, 4096),
      nullptr));
}

}  // namespace

QString Text(WId window, const char* property) {
  const auto reply = Get(window, property);
  // The server answers for a missing property too, with type None and format 0.
  if (!reply || reply->type == XCB_ATOM_NONE || reply->format != 8) {
    return {};
  }
  const auto* bytes = static_cast<const char*>(xcb_get_property_value(reply.get()));
  return QString::fromUtf8(bytes, xcb_get_property_value_length(reply.get()));
}

QStringList Atoms(WId window, const char* property) {
  QStringList names;
  const auto reply = Get(window, property);
  if (!reply || reply->format != 32) {
    return names;
  }
  xcb_connection_t* c = Connection();
  const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
  // The length is in bytes, four to an atom.
  const int count = xcb_get_property_value_length(reply.get()) / 4;
  for (int i = 0; i < count; ++i) {
    const ReplyPtr<xcb_get_atom_name_reply_t> name(
        xcb_get_atom_name_reply(c, xcb_get_atom_name(c, atoms[i]), nullptr));
    // An atom whose name cannot be had is left out, so the list may be shorter than the property.
    if (name) {
      names << QString::fromLatin1(xcb_get_atom_name_name(name.get()),
                                   xcb_get_atom_name_name_length(name.get()));
    }
  }
  return names;
}

void SetAtoms(WId window, const char* property, const QStringList& atoms) {
  xcb_connection_t* c = Connection();
  if (c == nullptr) {
    return;
  }
  std::vector<xcb_atom_t> values;
  for (const QString& name : atoms) {
    values.push_back(Atom(c, name.toLatin1()));
  }
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window),
                      Atom(c, property), XCB_ATOM_ATOM, 32,
                      static_cast<std::uint32_t>(values.size()), values.data());
  // Sends the buffered request now, since no reply is awaited.
  xcb_flush(c);
}

QString WmState(WId window) {
  const auto reply = Get(window, "WM_STATE");
  // The length is checked before the first value is read, as a property may be there and empty.
  if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4) {
    return QStringLiteral("Withdrawn");
  }
  switch (*static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()))) {
    case 1:
      return QStringLiteral("Normal");
    case 3:
      return QStringLiteral("Iconic");
    default:
      return QStringLiteral("Withdrawn");
  }
}

}  // namespace x11
