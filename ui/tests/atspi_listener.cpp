// atspi_listener PID: prints what the accessibility bus tells screen readers of the process PID,
// one event a line, as a screen reader receives it (libatspi):
//
//   EVENT <type> <detail1> <role> <name> <any_data> <description>
//
// fields separated by tabs, with tabs and line breaks in texts made blanks. It prints "READY" once
// it listens, and ends when its standard input closes, or after 10 minutes.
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
  if (argc != 2) {
    std::fputs("usage: atspi_listener PID\n", stderr);
    return 2;
  }
  process_id = static_cast<guint>(std::strtoul(argv[1], nullptr, 10));
  if (atspi_init() > 1) {
    std::fputs("atspi_listener: no accessibility bus\n", stderr);
    return 1;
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
