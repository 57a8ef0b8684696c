#include <xcb/xcb.h>

#include <QCursor>
#include <QFile>
#include <QPoint>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "ui/TApplication.h"
#include "ui/tests/WindowTests.h"

namespace {

std::map<std::string, std::function<int(int, char**)>>& Tests() {
  static std::map<std::string, std::function<int(int, char**)>> tests;
  return tests;
}

// With VIEWER_TEST_XFT_DPI set, the screen's resources say Xft.dpi is that many dots per inch, as
// a desktop scaled up says it, for as long as the run lasts; what the screen said before is said
// again afterwards. Qt reads them when the application object is made.
class XftDpi {
 public:
  XftDpi() {
    const QByteArray dpi = qgetenv("VIEWER_TEST_XFT_DPI");
    if (dpi.isEmpty() || (connection_ = xcb_connect(nullptr, nullptr)) == nullptr ||
        xcb_connection_has_error(connection_) != 0) {
      return;
    }
    root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> before(
        xcb_get_property_reply(connection_,
                               xcb_get_property(connection_, 0, root_, XCB_ATOM_RESOURCE_MANAGER,
                                                XCB_ATOM_STRING, 0, 1 << 20),
                               nullptr),
        &std::free);
    had_ = before && before->type == XCB_ATOM_STRING;
    if (had_) {
      before_.assign(static_cast<const char*>(xcb_get_property_value(before.get())),
                     static_cast<std::size_t>(xcb_get_property_value_length(before.get())));
    }
    Set("Xft.dpi:\t" + dpi.toStdString() + "\n" + before_);
  }
  ~XftDpi() {
    if (connection_ == nullptr) {
      return;
    }
    if (root_ != 0) {
      if (had_) {
        Set(before_);
      } else {
        xcb_delete_property(connection_, root_, XCB_ATOM_RESOURCE_MANAGER);
      }
      Sync();
    }
    xcb_disconnect(connection_);
  }
  XftDpi(const XftDpi&) = delete;
  XftDpi& operator=(const XftDpi&) = delete;

 private:
  void Set(const std::string& resources) {
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, root_, XCB_ATOM_RESOURCE_MANAGER,
                        XCB_ATOM_STRING, 8, static_cast<std::uint32_t>(resources.size()),
                        resources.data());
    Sync();
  }
  void Sync() {
    std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
  }

  xcb_connection_t* connection_ = nullptr;
  xcb_window_t root_ = 0;
  bool had_ = false;
  std::string before_;
};

}  // namespace

bool RegisterWindowTest(const char* name, std::function<int(int, char**)> run) {
  Tests()[name] = std::move(run);
  return true;
}

void PointAt(QWidget* widget) {
  const QPoint middle = widget->mapToGlobal(widget->rect().center());
  QCursor::setPos(middle);
  // The jump of a warped pointer may reach the window as an entry without a motion (mutter 48,
  // now and then), and Qt's tooltips start from a motion: a person's pointer moves on a little.
  if (QTest::qWaitFor([widget] { return widget->underMouse(); }, 1000)) {
    QCursor::setPos(middle + QPoint(1, 0));
  }
}

void MovePointerTo(const QPoint& point) {
  const QPoint from = QCursor::pos();
  const QPoint way = point - from;
  const int steps = std::max(1, (std::max(std::abs(way.x()), std::abs(way.y())) + 7) / 8);
  for (int step = 1; step <= steps; ++step) {
    QCursor::setPos(from + way * step / steps);
  }
}

// ui_tests CLASS [QtTest options]: runs the window tests of CLASS in real windows.
int main(int argc, char** argv) {
  // Qt's file chooser keeps its state (folders, column widths) in the user's settings and takes it
  // up again the next time: each run starts from none and leaves the user's settings alone.
  QTemporaryDir settings;
  if (!settings.isValid()) {
    std::fputs("ui_tests: no temporary folder for the settings\n", stderr);
    return 1;
  }
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(settings.path()));
  const XftDpi dpi;
  TApplication application(argc, argv);
  if (argc < 2 || Tests().count(argv[1]) == 0) {
    std::fputs("usage: ui_tests CLASS [QtTest options]; classes:", stderr);
    for (const auto& [name, run] : Tests()) {
      std::fprintf(stderr, " %s", name.c_str());
    }
    std::fputs("\n", stderr);
    return 2;
  }
  const std::string name = argv[1];
  argv[1] = argv[0];
  // QtTest returns the number of failures; 77 of them must not read as ctest's "skipped".
  return Tests()[name](argc - 1, argv + 1) == 0 ? 0 : 1;
}
