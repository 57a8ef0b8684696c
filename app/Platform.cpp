/*
 * Chooses the value for QT_QPA_PLATFORM in three steps: CurrentSession reads the environment,
 * ChoosePlatform derives a list of platforms from it, and KeepReachable drops the leading ones
 * whose display does not answer. The same Session goes to the last two, so that the displays tried
 * are those the choice was based on. Reaches collects a reason for each failed try, and
 * KeepReachable joins them into one line when no platform is left.
 */
#include "app/Platform.h"

#include <cstdlib>
#include <string_view>
#include <vector>

namespace platform {

namespace {

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  // getenv gives null for an unset variable, from which no string may be built.
  return value != nullptr ? value : "";
}

constexpr std::string_view NoDisplay = "tiveron-viewer: нет дисплея, на котором показать окна";
constexpr std::string_view NoDisplayVariable = "не задана переменная DISPLAY";

std::string Quoted(std::string_view text) {
  return "«" + std::string(text) + "»";
}

// Whether the display of the platform `name` is reached; else adds why not to `failures`.
bool Reaches(std::string_view name, const Session& session, Displays& displays,
             std::vector<std::string>& failures) {
  if (name == "xcb") {
    if (session.display.empty()) {
      failures.emplace_back(NoDisplayVariable);
      return false;
    }
    const Answer answer = displays.ConnectX11(session.display);
    if (answer == Answer::Accepted) {
      return true;
    }
    failures.push_back(answer == Answer::Refused
                           ? "дисплей " + Quoted(session.display) +
                                 " из переменной DISPLAY отказал в подключении"
                           : "не удалось подключиться к дисплею " + Quoted(session.display) +
                                 " из переменной DISPLAY");
    return false;
  }
  if (name.starts_with("wayland")) {
    // An empty name is passed on, unlike an empty DISPLAY, because Wayland has a default display.
    if (displays.ConnectWayland(session.wayland_display) == Answer::Accepted) {
      return true;
    }
    failures.push_back(session.wayland_display.empty()
                           ? "не удалось подключиться к дисплею Wayland по умолчанию «wayland-0»"
                           : "не удалось подключиться к дисплею " +
                                 Quoted(session.wayland_display) +
                                 " из переменной WAYLAND_DISPLAY");
    return false;
  }
  // Other platforms are taken as reached without a try.
  return true;
}

}  // namespace

Session CurrentSession() {
  return {Variable("XDG_SESSION_TYPE"), Variable("DISPLAY"), Variable("WAYLAND_DISPLAY"),
          Variable("QT_QPA_PLATFORM")};
}

std::string ChoosePlatform(const Session& session) {
  if (!session.qpa_platform.empty()) {
    return session.qpa_platform;
  }
  // A Wayland session's compositor listens at its default place even when the variable is unset:
  // good enough for a fallback, not for a first choice.
  const bool compositor = !session.wayland_display.empty() || session.session_type == "wayland";
  if (!session.display.empty()) {
    return compositor ? "xcb;wayland" : "xcb";
  }
  if (!session.wayland_display.empty()) {
    return "wayland";
  }
  // Also the result when only the session type says "wayland".
  return {};
}

Choice KeepReachable(const std::string& platforms, const Session& session, Displays& displays) {
  std::vector<std::string> failures;
  for (std::size_t start = 0; start < platforms.size();) {
    std::size_t end = platforms.find(';', start);
    end = end == std::string::npos ? platforms.size() : end;
    const std::string_view entry = std::string_view(platforms).substr(start, end - start);
    // Options are cut off for the test alone: "wayland-egl:option" is tried as "wayland-egl".
    // Empty entries, as in "xcb;;wayland", are skipped.
    if (!entry.empty() && Reaches(entry.substr(0, entry.find(':')), session, displays, failures)) {
      // Keeps the rest of the list, untried and with its options: if xcb fails in "xcb;wayland",
      // `start` is 4 and "wayland" is returned.
      return {platforms.substr(start), {}};
    }
    start = end + 1;
  }
  // Holds only when the list had no entry to try, since a failed Reaches adds a reason.
  if (failures.empty()) {
    failures.emplace_back(NoDisplayVariable);
  }
  std::string error = std::string(NoDisplay) + " (";
  for (std::size_t i = 0; i < failures.size(); ++i) {
    error += (i == 0 ? "" : "; ") + failures[i];
  }
  return {{}, error + ")"};
}

}  // namespace platform
