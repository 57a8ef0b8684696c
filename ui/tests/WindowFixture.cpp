#include "ui/tests/WindowFixture.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWindow>
#include <QtMath>
#include <filesystem>

#include "questions/QuestionFile.h"
#include "ui/tests/TestMacros.h"
#include "ui/tests/WindowManagers.h"
#include "ui/tests/X11.h"

bool WindowFixture::StartProgram(questions::FileSystem& fs) {
  PrepareProgram();
  windows_ = std::make_unique<TWindows>(fs);
  windows_->Start();
  // KWin 5, on a loaded machine, made the main window active before it told where it put it.
  return QTest::qWaitForWindowActive(&Main()) && KnowsItsPlace(Main());
}

bool WindowFixture::KnowsItsPlace(const QWidget& window) {
  // In the X server's pixels, which Qt's scale (QT_SCALE_FACTOR, Xft.dpi) may round. A window
  // whose frame the window manager has not yet made round it is where the program asked for it,
  // and the window manager may still place it elsewhere: KWin 5 under load made the main window
  // active, told its frame's extents and gave it WM_STATE Normal while the frame was still 1x1
  // pixels at the screen's corner, and only then put it in the middle. No person sees it there.
  return QTest::qWaitFor([&window] {
    const unsigned id = x11::WindowOf(&window);
    const QRect there = x11::PlaceOnScreen(id);
    if (x11::TitleBarHeight(id) == 0 || !x11::IsOnScreen(id) ||
        !x11::FrameOnScreen(id).contains(there)) {
      return false;
    }
    const QRect known = window.geometry();
    const qreal scale = window.devicePixelRatio();
    const int slack = scale == 1 ? 0 : qCeil(scale);
    return (known.topLeft() * scale - there.topLeft()).manhattanLength() <= slack &&
           qAbs(known.width() * scale - there.width()) <= slack &&
           qAbs(known.height() * scale - there.height()) <= slack;
  });
}

void WindowFixture::PrepareProgram() {
  dir_ = std::make_unique<questions::testkit::TempDir>();
  boxes_ = std::make_unique<ModalWatcher>();
}

void WindowFixture::StartProgramWith(const std::string& path) {
  windows_ = std::make_unique<TWindows>();
  windows_->Start(path);
}

QPoint WindowFixture::FindCorner() {
  return x11::DrawnFrameOnScreen(x11::WindowOf(&Find())).topLeft();
}

QPoint WindowFixture::BelowMain() {
  const QRect main = x11::DrawnFrameOnScreen(x11::WindowOf(&Main()));
  // QRect::bottom() is the last row inside: a frame with top 100 and height 50 has bottom 149, and
  // the first row below it is 150.
  return {main.left(), main.bottom() + 1};
}

namespace {

// Where Qt and the X server have the focus, with `expected`, for a failure's message.
QString FocusState(const QWidget* expected) {
  const QWidget* active = QApplication::activeWindow();
  const QWindow* focus = QGuiApplication::focusWindow();
  return QStringLiteral(
             "expected %1 (0x%2); Qt's active window: %3, its focus window: %4; the "
             "window manager's active window: 0x%5; the keyboard in: 0x%6")
      .arg(QString::fromLatin1(expected->metaObject()->className()))
      .arg(x11::WindowOf(expected), 0, 16)
      .arg(active != nullptr ? QString::fromLatin1(active->metaObject()->className())
                             : QStringLiteral("none"))
      .arg(focus != nullptr ? focus->objectName() : QStringLiteral("none"))
      .arg(x11::ActiveWindow(), 0, 16)
      .arg(x11::KeyboardFocus(), 0, 16);
}

}  // namespace

void WindowFixture::ExpectActive(QWidget* window) {
  // All at once: on the way, while the window manager and Qt still move the focus, each of them
  // may hold for a moment alone.
  const auto holds = [window] {
    return QApplication::activeWindow() == window &&
           QGuiApplication::focusWindow() == window->windowHandle() &&
           x11::ActiveWindow() == x11::WindowOf(window) &&
           x11::KeyboardFocus() == x11::WindowOf(window);
  };
  // Once, at the first moment they hold: the window manager may move its own record of the
  // active window away and back while it takes in the program's hand-back (KWin 6), and Qt's
  // loop would ask once more after that moment.
  QVERIFY2(QTest::qWaitFor(holds), qPrintable(FocusState(window)));
}

void WindowFixture::ExpectModalActive(QWidget* modal) {
  // The program has seen its window on screen, as a person has before acting on it.
  QTRY_VERIFY(modal->windowHandle() != nullptr && modal->windowHandle()->isExposed());
  // Qt keeps a modal window its focus window while the window manager focuses a window that it
  // blocks, and hands the focus back to it.
  const auto holds = [modal] {
    return x11::ActiveWindow() == x11::WindowOf(modal) &&
           QGuiApplication::focusWindow() == modal->windowHandle() &&
           x11::KeyboardFocus() == x11::WindowOf(modal);
  };
  QVERIFY2(QTest::qWaitFor(holds), qPrintable(FocusState(modal)));
}

// The windows go first, while the watcher and the folder that their files lie in still exist.
// After a start that failed halfway, resetting an empty pointer does nothing.
void WindowFixture::StopProgram() {
  windows_.reset();
  boxes_.reset();
  dir_.reset();
}

QString WindowFixture::PathOf(const QString& name) const {
  return QString::fromStdString((dir_->path() / name.toStdString()).string());
}

QString WindowFixture::Write(const QString& name, const std::string& bytes) {
  const QString path = PathOf(name);
  questions::testkit::WriteFile(path.toStdString(), bytes);
  return path;
}

// The name never passes through QString, so bytes that are not valid UTF-8 reach the file system
// unchanged.
std::string WindowFixture::WriteNamed(const std::string& name, const std::string& bytes) {
  const std::filesystem::path path = dir_->path() / name;
  questions::testkit::WriteFile(path, bytes);
  return path.string();
}

void WindowFixture::WriteResolvedBases() {
  std::filesystem::create_directories(dir_->path() / "real" / "sub");
  std::filesystem::create_directory_symlink("real/sub", dir_->path() / "link");
  for (const char* name : {"real/x.dat", "x.dat"}) {
    WriteNamed(name, questions::EncodeRecord({name, {"A", "B", "C", "D"}, 1}));
  }
}

void WindowFixture::PressShortcut(QWidget* window, Qt::Key key) {
  if (QApplication::activeWindow() == nullptr) {
    Main().activateWindow();
    // When the main window does not become active, this returns and the key is not sent.
    QVERIFY(QTest::qWaitForWindowActive(&Main()));
  }
  QTest::keyClick(window, key);
}

namespace {

// Counts the mouse button presses that reach a widget while it lives.
class PressCounter final : public QObject {
 public:
  explicit PressCounter(QWidget* widget) : widget_(widget) { widget->installEventFilter(this); }
  ~PressCounter() override {
    if (widget_ != nullptr) {
      widget_->removeEventFilter(this);
    }
  }
  PressCounter(const PressCounter&) = delete;
  PressCounter& operator=(const PressCounter&) = delete;

  int presses() const { return presses_; }

 protected:
  bool eventFilter(QObject* /*watched*/, QEvent* event) override {
    presses_ += event->type() == QEvent::MouseButtonPress ? 1 : 0;
    // False lets the press go on to the widget, which still acts on it.
    return false;
  }

 private:
  // Becomes null if the click destroys the widget, so the destructor does not touch a dead one.
  QPointer<QWidget> widget_;
  int presses_ = 0;
};

}  // namespace

void WindowFixture::ClickOn(QWidget* control) {
  const PressCounter counter(control);
  // Where the control is at each click, in the X server's pixels: the window manager may still
  // have moved its window.
  ClickAt(
      [control] {
        // Qt's pixels to the server's: at scale 2 a middle of 100,40 is clicked at 200,80.
        return control->mapToGlobal(control->rect().center()) * control->devicePixelRatio();
      },
      [&counter] { return counter.presses() > 0; });
}

void WindowFixture::ClickAt(const QPoint& point, const std::function<bool()>& took) {
  ClickAt([point] { return point; }, took);
}

void WindowFixture::ClickAt(const std::function<QPoint()>& point,
                            const std::function<bool()>& took) {
  x11::ClickAt(point());
  const int patience = ThisWindowManager().loses_early_clicks ? 1000 : 3000;
  if (!QTest::qWaitFor(took, patience)) {
    // The point is asked for afresh, as the window may have moved. Nothing waits after this second
    // click, so the caller checks its effect.
    x11::ClickAt(point());
  }
}

bool WindowFixture::MinimiseByWindowManager(unsigned window) {
  for (int attempt = 0; attempt < 5; ++attempt) {
    x11::Minimise(window);
    // A box or the chooser minimised with the main window may be withdrawn by the program.
    if (QTest::qWaitFor(
            [window] {
              return x11::WmState(window) == QLatin1String("Iconic") || !x11::IsOnScreen(window);
            },
            1000)) {
      return true;
    }
  }
  return false;
}

void WindowFixture::OpenByChooser(const QString& path) {
  boxes_->ThenChoose(path);
  PressShortcut(&Main(), Qt::Key_F2);
}
