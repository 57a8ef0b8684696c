#include "app/Platform.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct Case {
  const char* name;
  platform::Session session;
  std::string platform;
};

void PrintTo(const Case& row, std::ostream* out) {
  *out << row.name;
}

class ChoosePlatformTest : public ::testing::TestWithParam<Case> {};

TEST_P(ChoosePlatformTest, PicksTheWindowSystem) {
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

}  // namespace
