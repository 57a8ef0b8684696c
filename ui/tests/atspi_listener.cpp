// atspi_listener PID: prints what the accessibility bus tells screen readers of the process PID,
// one event a line, as a screen reader receives it (libatspi):
//
//   EVENT <type> <detail1> <role> <name> <any_data> <description>
//
// fields separated by tabs, with tabs and line breaks in texts made blanks. It prints "READY" once
// it listens, and ends when its standard input closes, or after 10 minutes.
//
//   atspi_listener --objects PID WINDOW
//
// prints instead every accessible object of the window named WINDOW of the process PID as a
// screen reader reads it, one a line, and then "END":
//
//   OBJECT <role> <name> <description> <text>
//
// where <text> is what its text interface holds (an edit field's text), or "" without one.
#include <atspi/atspi.h>
#include <glib-unix.h>
#include <glib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr const char* Events[] = {
    "object:announcement",
    "object:state-changed:showing",
    "object:state-changed:focused",
    "object:property-change:accessible-name",
    "object:property-change:accessible-description",
    "object:text-caret-moved",
    "object:text-selection-changed",
    "window:activate",
};

guint process_id = 0;

std::string OneLine(const char* text) {
  std::string line = text != nullptr ? text : "";
  for (char& c : line) {
    if (c == '\t' || c == '\n' || c == '\r') {
      c = ' ';
    }
  }
  return line;
}

// A text the accessible `object` has, or "" when it is gone.
template <typename Get>
std::string Ask(AtspiAccessible* object, Get get) {
  GError* error = nullptr;
  gchar* text = get(object, &error);
  std::string result = OneLine(error == nullptr ? text : nullptr);
  g_clear_error(&error);
  g_free(text);
  return result;
}

std::string Describe(AtspiAccessible* object) {
  return "[" + Ask(object, atspi_accessible_get_role_name) + " | " +
         Ask(object, atspi_accessible_get_name) + "]";
}

void OnEvent(AtspiEvent* event, void* /*data*/) {
  AtspiAccessible* source = event->source;
  GError* error = nullptr;
  const guint pid = atspi_accessible_get_process_id(source, &error);
  if (error != nullptr || pid != process_id) {
    g_clear_error(&error);
    g_boxed_free(ATSPI_TYPE_EVENT, event);
    return;
  }
  std::string data;
  if (G_VALUE_HOLDS_STRING(&event->any_data)) {
    data = OneLine(g_value_get_string(&event->any_data));
  } else if (G_VALUE_HOLDS(&event->any_data, ATSPI_TYPE_ACCESSIBLE)) {
    auto* object = static_cast<AtspiAccessible*>(g_value_get_object(&event->any_data));
    data = object != nullptr ? Describe(object) : "";
  }
  std::printf("EVENT\t%s\t%d\t%s\t%s\t%s\t%s\n", event->type, event->detail1,
              Ask(source, atspi_accessible_get_role_name).c_str(),
              Ask(source, atspi_accessible_get_name).c_str(), data.c_str(),
              Ask(source, atspi_accessible_get_description).c_str());
  std::fflush(stdout);
  g_boxed_free(ATSPI_TYPE_EVENT, event);
}

// The objects of the tree under `object`, `object` first.
void PrintObjects(AtspiAccessible* object, int depth) {
  std::string text;
  if (AtspiText* text_iface = atspi_accessible_get_text_iface(object)) {
    text = Ask(object, [&](AtspiAccessible*, GError** error) {
      return atspi_text_get_text(text_iface, 0, -1, error);
    });
    g_object_unref(text_iface);
  }
  std::printf("OBJECT\t%s\t%s\t%s\t%s\n", Ask(object, atspi_accessible_get_role_name).c_str(),
              Ask(object, atspi_accessible_get_name).c_str(),
              Ask(object, atspi_accessible_get_description).c_str(), text.c_str());
  // Deep enough for the program's windows, and no further should a tree loop.
  if (depth == 20) {
    return;
  }
  GError* error = nullptr;
  const gint count = atspi_accessible_get_child_count(object, &error);
  g_clear_error(&error);
  for (gint i = 0; i < count; ++i) {
    AtspiAccessible* child = atspi_accessible_get_child_at_index(object, i, &error);
    g_clear_error(&error);
    if (child != nullptr) {
      PrintObjects(child, depth + 1);
      g_object_unref(child);
    }
  }
}

// Only the window's own: walked through every window, the file chooser's among them once it had
// been used, the program under test crashed now and then on Qt 6.8.
int PrintObjectsOf(guint pid, const std::string& window) {
  AtspiAccessible* desktop = atspi_get_desktop(0);
  GError* error = nullptr;
  const gint count = atspi_accessible_get_child_count(desktop, &error);
  g_clear_error(&error);
  for (gint i = 0; i < count; ++i) {
    AtspiAccessible* application = atspi_accessible_get_child_at_index(desktop, i, &error);
    g_clear_error(&error);
    if (application == nullptr) {
      continue;
    }
    if (atspi_accessible_get_process_id(application, &error) == pid && error == nullptr) {
      const gint windows = atspi_accessible_get_child_count(application, &error);
      g_clear_error(&error);
      for (gint w = 0; w < windows; ++w) {
        AtspiAccessible* top = atspi_accessible_get_child_at_index(application, w, &error);
        g_clear_error(&error);
        if (top != nullptr && Ask(top, atspi_accessible_get_name) == window) {
          PrintObjects(top, 0);
        }
        if (top != nullptr) {
          g_object_unref(top);
        }
      }
    }
    g_clear_error(&error);
    g_object_unref(application);
  }
  g_object_unref(desktop);
  std::puts("END");
  std::fflush(stdout);
  return 0;
}

gboolean OnInput(gint fd, GIOCondition /*condition*/, gpointer /*data*/) {
  char buffer[256];
  if (read(fd, buffer, sizeof buffer) <= 0) {
    atspi_event_quit();
    return G_SOURCE_REMOVE;
  }
  return G_SOURCE_CONTINUE;
}

gboolean OnTimeout(gpointer /*data*/) {
  std::fputs("atspi_listener: no end after 10 minutes\n", stderr);
  atspi_event_quit();
  return G_SOURCE_REMOVE;
}

}  // namespace

int main(int argc, char** argv) {
  const bool objects = argc == 4 && std::string(argv[1]) == "--objects";
  if (argc != 2 && !objects) {
    std::fputs("usage: atspi_listener [--objects] PID [WINDOW]\n", stderr);
    return 2;
  }
  process_id = static_cast<guint>(std::strtoul(argv[objects ? 2 : 1], nullptr, 10));
  if (atspi_init() > 1) {
    std::fputs("atspi_listener: no accessibility bus\n", stderr);
    return 1;
  }
  if (objects) {
    return PrintObjectsOf(process_id, argv[3]);
  }
  AtspiEventListener* listener = atspi_event_listener_new(OnEvent, nullptr, nullptr);
  for (const char* type : Events) {
    GError* error = nullptr;
    if (!atspi_event_listener_register(listener, type, &error)) {
      std::fprintf(stderr, "atspi_listener: cannot listen for %s: %s\n", type,
                   error != nullptr ? error->message : "?");
      return 1;
    }
  }
  g_unix_fd_add(0, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP), OnInput, nullptr);
  g_timeout_add_seconds(600, OnTimeout, nullptr);
  std::puts("READY");
  std::fflush(stdout);
  atspi_event_main();
  g_object_unref(listener);
  return 0;
}
