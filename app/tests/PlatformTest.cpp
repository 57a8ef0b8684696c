/*
 * Checks the two decisions of the platform choice without a real display or the process
 * environment. ChoosePlatformTest feeds made-up sessions to ChoosePlatform and compares the list
 * it returns. KeepReachableTest starts from such a list and puts FakeDisplays in place of the
 * system's displays, which answers from fixed sets and notes the tries. So a row fixes the
 * platform kept, the exact error line, and which displays were asked in which order.
 */
#include "app/Platform.h"

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// A session and the list ChoosePlatform must make of it. The session's four texts are given by
// position, so a change in the order of Session's fields would silently change the meaning of the
// rows.
struct Case {
  const char* name;
  platform::Session session;
  // Empty where no display is to be found, as for a "wayland" session with neither display
  // variable set.
  std::string platform;
};

// Found by GoogleTest through the namespace of Case; names the row in a failure's message.
void PrintTo(const Case& row, std::ostream* out) {
  *out << row.name;
}

class ChoosePlatformTest : public ::testing::TestWithParam<Case> {};

TEST_P(ChoosePlatformTest, PicksTheWindowSystem) {
  // ChoosePlatform works from its argument alone, so the variables of the machine that runs the
  // test have no influence.
  EXPECT_EQ(platform::ChoosePlatform(GetParam().session), GetParam().platform);
}

// Session type, DISPLAY, WAYLAND_DISPLAY, QT_QPA_PLATFORM -> platform.
INSTANTIATE_TEST_SUITE_P(
    Sessions, ChoosePlatformTest,
    ::testing::Values(
        Case{"X11Session", {"x11", ":0", "", ""}, "xcb"},
        Case{"WaylandSessionWithXWayland", {"wayland", ":0", "wayland-0", ""}, "xcb;wayland"},
        Case{"WaylandSessionWithXWaylandWithoutItsVariable",
             {"wayland", ":1", "", ""},
             "xcb;wayland"},
        Case{"WaylandSessionWithoutXServer", {"wayland", "", "wayland-0", ""}, "wayland"},
        Case{"CompositorNestedInAnX11Session", {"x11", ":0", "wayland-1", ""}, "xcb;wayland"},
        Case{"NoSessionTypeButAnXServer", {"", ":99", "", ""}, "xcb"},
        Case{"NoSessionTypeButACompositor", {"", "", "wayland-0", ""}, "wayland"},
        Case{"UserChoseWaylandOverXWayland", {"wayland", ":0", "wayland-0", "wayland"}, "wayland"},
        Case{"UserChoseXcbOnAnX11Session", {"x11", ":0", "", "xcb"}, "xcb"},
        Case{"UserChoseOffscreenWithoutDisplay", {"", "", "", "offscreen"}, "offscreen"},
        Case{"UserChoseAList", {"wayland", ":0", "wayland-0", "wayland;xcb"}, "wayland;xcb"},
        Case{"NoDisplayAtAll", {"", "", "", ""}, ""},
        Case{"WaylandSessionWithNeitherVariable", {"wayland", "", "", ""}, ""},
        Case{"TtySessionWithNoDisplay", {"tty", "", "", ""}, ""}),
    [](const ::testing::TestParamInfo<Case>& row) { return std::string(row.param.name); });

// Displays that accept exactly those named and refuse those named "refusing"; each one tried is
// noted.
class FakeDisplays final : public platform::Displays {
 public:
  // Takes the sets by value and moves them in, so the fake owns its copies and the row stays as it
  // was.
  FakeDisplays(std::set<std::string> x11, std::set<std::string> wayland)
      : x11_(std::move(x11)), wayland_(std::move(wayland)) {}

  platform::Answer ConnectX11(const std::string& display) override {
    // Noted before the answer is worked out, so failed tries are listed too. The word in front
    // tells the two kinds of display apart.
    tried.push_back("x11 " + display);
    return AnswerOf(x11_, display);
  }
  platform::Answer ConnectWayland(const std::string& display) override {
    // The default compositor has an empty name, which leaves the note "wayland " with its space at
    // the end; the expected lists must spell it that way.
    tried.push_back("wayland " + display);
    return AnswerOf(wayland_, display);
  }

  // Public, so that the test can compare it with the row after the call. Tries stand in the order
  // they were made.
  std::vector<std::string> tried;

 private:
  static platform::Answer AnswerOf(const std::set<std::string>& accepting,
                                   const std::string& display) {
    // The accepting set comes first: a name in it is accepted even if it begins with "refusing".
    if (accepting.contains(display)) {
      return platform::Answer::Accepted;
    }
    // "refusing:0" gives Refused and ":4242" gives None, which lead to two different error texts
    // for an X server.
    return display.starts_with("refusing") ? platform::Answer::Refused : platform::Answer::None;
  }

  std::set<std::string> x11_;
  std::set<std::string> wayland_;
};

// One call of KeepReachable: what goes in, how the displays answer, and what must come out.
struct ReachCase {
  const char* name;
  // ChoosePlatform's answer, and the session it came from.
  std::string platforms;
  // KeepReachable reads only the two display names from it; the type and the user's platform show
  // where the list came from.
  platform::Session session;
  // The displays that accept a connection.
  std::set<std::string> x11;
  std::set<std::string> wayland;
  // One of its two texts is empty: the error when a platform is kept, the platform when none is.
  platform::Choice choice;
  // The exact notes of FakeDisplays; empty when the answer must be found without asking a display.
  std::vector<std::string> tried;
};

// A separate overload is needed, as ReachCase is a type of its own.
void PrintTo(const ReachCase& row, std::ostream* out) {
  *out << row.name;
}

class KeepReachableTest : public ::testing::TestWithParam<ReachCase> {};

// Compares the tries as well as the result, since a display asked without need would not show in
// the returned Choice.
TEST_P(KeepReachableTest, StartsOnlyWhereADisplayAnswers) {
  const ReachCase& row = GetParam();
  // Made anew for each row, so `tried` starts empty.
  FakeDisplays displays(row.x11, row.wayland);
  const platform::Choice choice = platform::KeepReachable(row.platforms, row.session, displays);
  EXPECT_EQ(choice.platform, row.choice.platform);
  EXPECT_EQ(choice.error, row.choice.error);
  EXPECT_EQ(displays.tried, row.tried);
}

// Ends with the open parenthesis; the rows add the reasons and close it. The wording is spelled
// out again because the constant in Platform.cpp is local to that file, so a change there must be
// repeated here.
const std::string NoDisplay = "tiveron-viewer: нет дисплея, на котором показать окна (";

// The rows follow the walk through the list. In AStaleDisplayUnderACompositor ":1" is not in the
// accepting set, so "xcb" is dropped and "wayland" is returned after two tries; in
// XWaylandThatAnswers the first try succeeds and the list comes back whole.
// UserChoseXcbWithoutDisplay expects no try at all, because an empty DISPLAY fails before
// ConnectX11 is called. With two failures the reasons are joined by "; " in the order of the
// tries.
INSTANTIATE_TEST_SUITE_P(
    Displays, KeepReachableTest,
    ::testing::Values(
        ReachCase{"AnXServerThatAnswers",
                  "xcb",
                  {"x11", ":0", "", ""},
                  {":0"},
                  {},
                  {"xcb", ""},
                  {"x11 :0"}},
        ReachCase{"AnXServerThatDoesNot",
                  "xcb",
                  {"x11", ":4242", "", ""},
                  {":0"},
                  {},
                  {"", NoDisplay + "не удалось подключиться к дисплею «:4242» из переменной "
                                   "DISPLAY)"},
                  {"x11 :4242"}},
        ReachCase{"AnXServerThatRefusesTheConnection",
                  "xcb",
                  {"x11", "refusing:0", "", ""},
                  {":0"},
                  {},
                  {"", NoDisplay + "дисплей «refusing:0» из переменной DISPLAY отказал в "
                                   "подключении)"},
                  {"x11 refusing:0"}},
        // The compositor is not asked while the X server answers.
        ReachCase{"XWaylandThatAnswers",
                  "xcb;wayland",
                  {"wayland", ":0", "wayland-0", ""},
                  {":0"},
                  {"wayland-0"},
                  {"xcb;wayland", ""},
                  {"x11 :0"}},
        ReachCase{"AStaleDisplayUnderACompositor",
                  "xcb;wayland",
                  {"wayland", ":1", "wayland-0", ""},
                  {":0"},
                  {"wayland-0"},
                  {"wayland", ""},
                  {"x11 :1", "wayland wayland-0"}},
        ReachCase{"NeitherDisplayAnswers",
                  "xcb;wayland",
                  {"wayland", ":1", "wayland-9", ""},
                  {},
                  {},
                  {"", NoDisplay + "не удалось подключиться к дисплею «:1» из переменной DISPLAY; "
                                   "не удалось подключиться к дисплею «wayland-9» из переменной "
                                   "WAYLAND_DISPLAY)"},
                  {"x11 :1", "wayland wayland-9"}},
        ReachCase{"TheDefaultCompositorDoesNotAnswer",
                  "xcb;wayland",
                  {"wayland", ":1", "", ""},
                  {},
                  {},
                  {"", NoDisplay + "не удалось подключиться к дисплею «:1» из переменной DISPLAY; "
                                   "не удалось подключиться к дисплею Wayland по умолчанию "
                                   "«wayland-0»)"},
                  {"x11 :1", "wayland "}},
        ReachCase{"ACompositorAlone",
                  "wayland",
                  {"", "", "wayland-1", ""},
                  {},
                  {"wayland-1"},
                  {"wayland", ""},
                  {"wayland wayland-1"}},
        ReachCase{"UserChoseWaylandWithOptions",
                  "wayland-egl:option",
                  {"", "", "wayland-1", "wayland-egl:option"},
                  {},
                  {"wayland-1"},
                  {"wayland-egl:option", ""},
                  {"wayland wayland-1"}},
        ReachCase{"UserChoseXcbWithoutDisplay",
                  "xcb",
                  {"", "", "", "xcb"},
                  {":0"},
                  {},
                  {"", NoDisplay + "не задана переменная DISPLAY)"},
                  {}},
        ReachCase{"UserChoseOffscreen",
                  "offscreen",
                  {"", "", "", "offscreen"},
                  {},
                  {},
                  {"offscreen", ""},
                  {}},
        ReachCase{"UserChoseAListWhoseFirstIsUnreachable",
                  "xcb;offscreen",
                  {"", ":5", "", "xcb;offscreen"},
                  {},
                  {},
                  {"offscreen", ""},
                  {"x11 :5"}},
        ReachCase{"NoPlatformAtAll",
                  "",
                  {"", "", "", ""},
                  {},
                  {},
                  {"", NoDisplay + "не задана переменная DISPLAY)"},
                  {}}),
    [](const ::testing::TestParamInfo<ReachCase>& row) { return std::string(row.param.name); });

}  // namespace
