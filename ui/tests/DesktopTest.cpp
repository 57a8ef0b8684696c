#include "ui/desktop/Desktop.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRect>
#include <QScopeGuard>
#include <QStringList>
#include <QToolButton>
#include <QWindow>

#include "ui/Hints.h"
#include "ui/Look.h"
#include "ui/tests/TestMacros.h"
#include "ui/tests/WindowFixture.h"
#include "ui/tests/WindowManagers.h"
#include "ui/tests/WindowTests.h"
#include "ui/tests/X11.h"

namespace {

const char* const MinimiseAction = "_NET_WM_ACTION_MINIMIZE";

QString ApplicationTitle() {
  return look::FromUtf8(look::ApplicationTitle);
}

}  // namespace

// The program under the window manager: what it asks of it and what it makes of the window
// manager's doings, its tooltips and menus, and the task-bar entry.
class DesktopTest : public QObject, private WindowFixture {
  Q_OBJECT

 private:
  QWidget& Secondary(const QString& name) {
    return name == QLatin1String("search") ? static_cast<QWidget&>(Find()) : About();
  }
  // One row for each of the two secondary windows, by the name Secondary() takes.
  static void SecondaryWindowRows() {
    QTest::addColumn<QString>("window");
    QTest::newRow("search window") << "search";
    QTest::newRow("About window") << "about";
  }
  // What the user does to show the window: the find button or F1.
  void ShowByHand(const QString& name) {
    if (name == QLatin1String("search")) {
      QTest::mouseClick(Main().FindBtn, Qt::LeftButton);
    } else {
      PressShortcut(&Main(), Qt::Key_F1);
    }
  }
  void HideByHand(const QString& name) {
    if (name == QLatin1String("search")) {
      QTest::mouseClick(Main().FindBtn, Qt::LeftButton);
    } else {
      QTest::mouseClick(About().SpeedButton1, Qt::LeftButton);
    }
  }
  // Where the window manager draws `window`'s close box: the right end of its title bar, as
  // every window manager tested lays it out by default.
  static QPoint CloseBoxOf(QWidget* window) {
    const QRect frame = x11::DrawnFrameOnScreen(x11::WindowOf(window));
    const int bar = x11::TitleBarHeight(x11::WindowOf(window));
    return {frame.right() - bar / 2, frame.top() + bar / 2};
  }
  // Brings a secondary window up and waits until the window manager manages it.
  void ShowManaged(const QString& name) {
    ShowByHand(name);
    QWidget& window = Secondary(name);
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    if (name == QLatin1String("search")) {
      // The find button activates the window once it is mapped; a request to the window manager
      // before that would be undone by the activation. Active for the program too: Qt keeps a
      // window just hidden its focus window until it hears that the window lost the focus.
      ExpectActive(&window);
      QTRY_COMPARE(FindCorner(), BelowMain());
    }
    QTRY_COMPARE(x11::WmState(x11::WindowOf(&window)), QStringLiteral("Normal"));
    QTRY_VERIFY(x11::Atoms(x11::WindowOf(&window), "_NET_WM_ALLOWED_ACTIONS")
                    .contains(QStringLiteral("_NET_WM_ACTION_CLOSE")));
    QVERIFY(KnowsItsPlace(window));
  }
  // The three windows on show, the About window moved over the right part of the main window
  // (MoveAboutOverTheMainWindowsRightPart), as a person may leave it, so that each window has
  // parts that the others do not cover.
  void ShowAllThree() {
    ShowManaged(QStringLiteral("search"));
    ShowManaged(QStringLiteral("about"));
    // F1 shows the About window active once the window manager has mapped it.
    QTRY_COMPARE(x11::ActiveWindow(), x11::WindowOf(&About()));
    MoveAboutOverTheMainWindowsRightPart();
  }
  void MoveAboutOverTheMainWindowsRightPart() {
    const QRect main = x11::DrawnFrameOnScreen(x11::WindowOf(&Main()));
    const QPoint place(main.right() - 100, main.top() + 60);
    // Where the window manager has it, as it draws it (mutter 48's frame window has undrawn
    // borders), its own frame's pixel of border (mutter) aside.
    const auto at = [this] { return x11::DrawnFrameOnScreen(x11::WindowOf(&About())).topLeft(); };
    const auto there = [&] { return (at() - place).manhattanLength() <= 2; };
    // By the frame's corner, as the program places its windows: Qt's idea of the frame of a
    // window shown again may still be that of a window without one (KWin 5, on a loaded
    // machine), and a move by the window's own corner then lands a title bar too high. Asked
    // again when a window manager still busy with the window drops the request.
    for (int ask = 0; ask < 5; ++ask) {
      About().windowHandle()->setFramePosition(place);
      if (QTest::qWaitFor(there, 1000)) {
        break;
      }
    }
    QVERIFY2(there(), qPrintable(QStringLiteral("at %1,%2 for %3,%4")
                                     .arg(at().x())
                                     .arg(at().y())
                                     .arg(place.x())
                                     .arg(place.y())));
    QVERIFY(KnowsItsPlace(About()));
  }
  QList<QWidget*> AllThree() { return {&Main(), &Find(), &About()}; }
  // A real click on `window` where neither of the other two covers it, in its title bar or
  // inside, and the wait until it is in front and active for the window manager and for Qt.
  void ClickToFront(QWidget* window, bool title_bar) {
    const QPoint point = UncoveredPoint(window, title_bar);
    QVERIFY2(!point.isNull(), qPrintable(Frames()));
    ClickAt(point, [this, window] { return Topmost() == window; });
    QTRY_COMPARE(Topmost(), window);
    QTRY_COMPARE(x11::ActiveWindow(), x11::WindowOf(window));
    QTRY_COMPARE(QApplication::activeWindow(), window);
  }
  // Which of the three the window manager stacks highest.
  QWidget* Topmost() {
    const QList<unsigned> stacking = x11::Stacking();
    QWidget* top = nullptr;
    qsizetype highest = -1;
    for (QWidget* window : AllThree()) {
      const qsizetype at = stacking.indexOf(x11::WindowOf(window));
      if (at > highest) {
        highest = at;
        top = window;
      }
    }
    return top;
  }
  // Where the three are, drawn frame and inside, for a failure's message.
  QString Frames() {
    QStringList frames;
    for (QWidget* window : AllThree()) {
      const QRect frame = x11::DrawnFrameOnScreen(x11::WindowOf(window));
      const QRect inside = window->geometry();
      frames << QStringLiteral("%1: frame %2,%3 %4x%5, inside %6,%7 %8x%9")
                    .arg(window->windowTitle())
                    .arg(frame.x())
                    .arg(frame.y())
                    .arg(frame.width())
                    .arg(frame.height())
                    .arg(inside.x())
                    .arg(inside.y())
                    .arg(inside.width())
                    .arg(inside.height());
    }
    return frames.join(QStringLiteral("; "));
  }
  // A point on `window` that neither of the other two covers, nor comes close to (a window
  // manager may take clicks just outside a frame for that window: KWin, 11 px beside it): in its
  // title bar away from the buttons at either end, or inside it where a click does nothing but
  // activate the window (the main window's file label, the top margin of the others). Looked for
  // until the windows have settled where one is, 5 s at most (on a loaded machine the window
  // manager may still be placing one); a null point when there is none.
  QPoint UncoveredPoint(QWidget* window, bool title_bar) {
    const auto look = [this, window, title_bar]() -> QPoint {
      const QRect frame = x11::DrawnFrameOnScreen(x11::WindowOf(window));
      const int bar = x11::TitleBarHeight(x11::WindowOf(window));
      int y = frame.top() + bar / 2;
      int left = frame.left() + 3 * bar;
      int right = frame.right() - 4 * bar;
      if (!title_bar) {
        QWidget* area = window == &Main() ? static_cast<QWidget*>(Main().Label3) : window;
        const QRect inside(area->mapToGlobal(QPoint(0, 0)), area->size());
        y = window == &Main() ? inside.center().y() : inside.top() + 3;
        left = inside.left() + 3;
        right = inside.right() - 3;
      }
      for (int x = left; x < right; x += 4) {
        bool covered = false;
        for (QWidget* other : AllThree()) {
          covered = covered || (other != window && other->isVisible() &&
                                x11::DrawnFrameOnScreen(x11::WindowOf(other))
                                    .marginsAdded(QMargins(16, 8, 16, 8))
                                    .contains(QPoint(x, y)));
        }
        if (!covered) {
          return {x, y};
        }
      }
      return {};
    };
    QPoint point;
    if (!QTest::qWaitFor([&] { return !(point = look()).isNull(); }, 5000)) {
      return {};
    }
    return point;
  }

 private Q_SLOTS:
  void init() { QVERIFY(StartProgram()); }
  void cleanup() { StopProgram(); }

  void secondaryWindowsHaveACaptionAndACloseBoxOnly_data() { SecondaryWindowRows(); }

  void secondaryWindowsHaveACaptionAndACloseBoxOnly() {
    QFETCH(QString, window);
    ShowManaged(window);
    QWidget& shown = Secondary(window);
    const unsigned id = x11::WindowOf(&shown);
    // A normal window, owned by none: every window manager stacks it by the user's clicks.
    QCOMPARE(x11::Atoms(id, "_NET_WM_WINDOW_TYPE"),
             QStringList{QStringLiteral("_NET_WM_WINDOW_TYPE_NORMAL")});
    QCOMPARE(x11::Property32(id, "WM_TRANSIENT_FOR"), QList<unsigned>());
    const QStringList actions = x11::Atoms(id, "_NET_WM_ALLOWED_ACTIONS");
    QVERIFY2(actions.contains(QStringLiteral("_NET_WM_ACTION_MOVE")),
             qPrintable(actions.join(' ')));
    for (const char* refused : {"_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ",
                                "_NET_WM_ACTION_MAXIMIZE_VERT"}) {
      QVERIFY2(!actions.contains(QLatin1String(refused)), refused);
    }
    const WindowManagerTraits& wm = ThisWindowManager();
    QVERIFY2(!wm.name.isEmpty(), qPrintable(x11::WindowManager()));
    QCOMPARE(actions.contains(MinimiseAction), wm.offers_minimise_companion);
    // A frame with a title bar above the window, once the window manager has drawn it.
    QTRY_VERIFY2(shown.geometry().top() - x11::FrameOnScreen(id).top() >= 10,
                 qPrintable(QStringLiteral("frame top %1, window top %2")
                                .arg(x11::FrameOnScreen(id).top())
                                .arg(shown.geometry().top())));
  }

  // As task bars decide it: a window that asks to be left out, or a dialog or utility window that
  // belongs to another, has no entry of its own.
  void onlyTheMainWindowHasATaskBarEntry() {
    const auto has_entry = [](unsigned id) {
      const QStringList type = x11::Atoms(id, "_NET_WM_WINDOW_TYPE");
      const bool owned = !x11::Property32(id, "WM_TRANSIENT_FOR").isEmpty() &&
                         !type.contains(QStringLiteral("_NET_WM_WINDOW_TYPE_NORMAL"));
      return !owned && !x11::Atoms(id, "_NET_WM_STATE")
                            .contains(QStringLiteral("_NET_WM_STATE_SKIP_TASKBAR"));
    };
    // Also after a hide: a window manager forgets a hidden window's state.
    for (int round = 0; round < 2; ++round) {
      ShowManaged(QStringLiteral("search"));
      ShowManaged(QStringLiteral("about"));
      QVERIFY(has_entry(x11::WindowOf(&Main())));
      for (const char* name : {"search", "about"}) {
        const unsigned id = x11::WindowOf(&Secondary(name));
        QVERIFY2(!has_entry(id), name);
        QVERIFY2(
            x11::Atoms(id, "_NET_WM_STATE").contains(QStringLiteral("_NET_WM_STATE_SKIP_PAGER")),
            name);
      }
      for (const char* name : {"search", "about"}) {
        HideByHand(name);
        QTRY_VERIFY(!Secondary(name).isVisible());
        QTRY_VERIFY(!x11::IsViewable(x11::WindowOf(&Secondary(name))));
      }
    }
  }

  void aClickPutsTheWindowInFront_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("title_bar");
    for (const char* window : {"main", "search", "about"}) {
      QTest::addRow("%s window, its title bar", window) << window << true;
      QTest::addRow("%s window, inside", window) << window << false;
    }
  }

  void aClickPutsTheWindowInFront() {
    QFETCH(QString, window);
    QFETCH(bool, title_bar);
    ShowAllThree();
    QWidget* clicked = window == QLatin1String("main") ? &Main() : &Secondary(window);
    // The other two in front of it first, each by a click.
    for (QWidget* other : AllThree()) {
      if (other == clicked) {
        continue;
      }
      ClickToFront(other, false);
      if (QTest::currentTestFailed()) {
        return;
      }
      // A person's next click comes after a pause; clicks in quick succession on three windows
      // reach some window managers (openbox) as one gesture.
      QTest::qWait(300);
    }
    ClickToFront(clicked, title_bar);
  }

  void aModalWindowFromTheSearchWindowAboveTheMainWindowStandsInFrontOfAllThree_data() {
    QTest::addColumn<bool>("chooser");
    QTest::newRow("message box") << false;
    QTest::newRow("chooser, which belongs to the main window") << true;
  }

  // A box belongs to the window the user worked in, the chooser to the main window; either stands
  // in front of the search window that lies above the main window, as of every window of the
  // program.
  void aModalWindowFromTheSearchWindowAboveTheMainWindowStandsInFrontOfAllThree() {
    QFETCH(bool, chooser);
    ShowAllThree();
    const QPoint point = UncoveredPoint(&Find(), false);
    QVERIFY2(!point.isNull(), qPrintable(Frames()));
    ClickAt(point, [this] { return Topmost() == &Find(); });
    QTRY_COMPARE(Topmost(), static_cast<QWidget*>(&Find()));
    QTRY_COMPARE(QApplication::activeWindow(), &Find());
    bool done = false;
    boxes_->Then([&](QWidget* modal) {
      ExpectModalActive(modal);
      const QList<unsigned> stacking = x11::Stacking();
      const qsizetype at = stacking.indexOf(x11::WindowOf(modal));
      for (QWidget* window : AllThree()) {
        QVERIFY2(at > stacking.indexOf(x11::WindowOf(window)), qPrintable(window->windowTitle()));
      }
      x11::PressKey(chooser ? "Escape" : "Return");
      QTRY_VERIFY(!modal->isVisible());
      done = true;
    });
    if (chooser) {
      x11::PressKey("F2");
    } else {
      // No base is open: the search says so in a box.
      Find().Button1->setFocus();
      x11::PressKey("space");
    }
    QTRY_VERIFY(done);
    QCOMPARE(boxes_->TakeTexts().size(), chooser ? 0 : 1);
    QTRY_COMPARE(QApplication::activeWindow(), &Find());
  }

  void whatTheUserDoesRightAfterAModalWindowWins_data() {
    QTest::addColumn<bool>("chooser");
    QTest::addColumn<QString>("then");
    QTest::newRow("F1 at once after Esc in the chooser") << true << "F1";
    QTest::newRow("F1 at once after Enter on a box from the search window") << false << "F1";
    QTest::newRow("the main window's title bar 0.3 s after a box from the search window")
        << false << "main title bar";
    QTest::newRow("inside the main window 0.3 s after a box from the search window")
        << false << "main inside";
    QTest::newRow("the About window's title bar 0.3 s after a box from the search window")
        << false << "About title bar";
  }

  // A closed box or chooser hands the user back to the window they were in only where the window
  // manager focuses another one of its own accord: what the user does first stays done, also
  // after the second in which the program would hand back.
  void whatTheUserDoesRightAfterAModalWindowWins() {
    QFETCH(bool, chooser);
    QFETCH(QString, then);
    QWidget* expected =
        then == QLatin1String("main title bar") || then == QLatin1String("main inside")
            ? static_cast<QWidget*>(&Main())
            : &About();
    if (then == QLatin1String("About title bar")) {
      ShowAllThree();
    } else if (!chooser) {
      ShowManaged(QStringLiteral("search"));
    }
    if (!chooser) {
      const QPoint point = UncoveredPoint(&Find(), false);
      QVERIFY2(!point.isNull(), qPrintable(Frames()));
      ClickAt(point, [this] { return Topmost() == &Find(); });
      QTRY_COMPARE(QApplication::activeWindow(), &Find());
    }
    bool closed = false;
    boxes_->Then([&](QWidget* modal) {
      ExpectModalActive(modal);
      x11::PressKey(chooser ? "Escape" : "Return");
      closed = true;
    });
    if (chooser) {
      x11::PressKey("F2");
    } else {
      // No base is open: the search says so in a box.
      Find().Button1->setFocus();
      x11::PressKey("space");
    }
    QTRY_VERIFY(closed);
    QTRY_COMPARE(QApplication::activeModalWidget(), nullptr);
    if (then == QLatin1String("F1")) {
      // As soon as a window of the program has the keyboard again, for Qt and for the window
      // manager alike: a key pressed before that reaches none, as in every program. Under load,
      // mutter still named the closed chooser active after Qt had given the main window the
      // focus, and the key reached none of the program's windows.
      QTRY_VERIFY(QApplication::activeWindow() != nullptr &&
                  x11::ActiveWindow() == x11::WindowOf(QApplication::activeWindow()));
      x11::PressKey("F1");
    } else {
      QTest::qWait(300);
      ClickToFront(expected, then != QLatin1String("main inside"));
    }
    QTRY_COMPARE(x11::ActiveWindow(), x11::WindowOf(expected));
    QTRY_COMPARE(Topmost(), expected);
    // Past the time in which the program hands back.
    QTest::qWait(1300);
    QCOMPARE(x11::ActiveWindow(), x11::WindowOf(expected));
    QCOMPARE(Topmost(), expected);
    QCOMPARE(QApplication::activeWindow(), expected);
    boxes_->TakeTexts();
  }

  void aBoxGoesAndComesBackWithTheMinimisedMainWindow_data() {
    QTest::addColumn<QString>("from");
    QTest::newRow("a box from the search window") << "search";
    QTest::newRow("a box from the main window") << "main";
    QTest::newRow("the chooser") << "chooser";
  }

  // Minimising the main window minimises the whole program, whichever window a box belongs to;
  // restoring it brings back what was on show, the box modal and in front.
  void aBoxGoesAndComesBackWithTheMinimisedMainWindow() {
    QFETCH(QString, from);
    ShowManaged(QStringLiteral("search"));
    const unsigned main = x11::WindowOf(&Main());
    const unsigned find = x11::WindowOf(&Find());
    bool done = false;
    boxes_->Then([&](QWidget* modal) {
      ExpectModalActive(modal);
      const unsigned id = x11::WindowOf(modal);
      QVERIFY(MinimiseByWindowManager(main));
      // Under some window managers the main window comes back at once with its own modal window:
      // then the program is on screen as before, and there is nothing on the task bar to click.
      if (from != QLatin1String("search") && ThisWindowManager().restores_main_under_modal) {
        QTRY_VERIFY(x11::IsOnScreen(main));
      } else {
        for (QWidget* window :
             {static_cast<QWidget*>(&Main()), static_cast<QWidget*>(&Find()), modal}) {
          QTRY_VERIFY2(!x11::IsOnScreen(x11::WindowOf(window)), qPrintable(window->windowTitle()));
        }
        // Nothing comes back of itself.
        QTest::qWait(500);
        QVERIFY(!x11::IsOnScreen(id));
        // A click on the task-bar entry.
        x11::Activate(main);
      }
      QTRY_VERIFY(x11::IsOnScreen(main));
      QTRY_VERIFY(x11::IsOnScreen(find));
      QTRY_VERIFY(x11::IsOnScreen(id));
      ExpectModalActive(modal);
      QTRY_VERIFY(x11::Stacking().indexOf(id) > x11::Stacking().indexOf(main));
      QTRY_VERIFY(x11::Stacking().indexOf(id) > x11::Stacking().indexOf(find));
      QCOMPARE(QApplication::activeModalWidget(), modal);
      x11::PressKey(from == QLatin1String("chooser") ? "Escape" : "Return");
      QTRY_VERIFY(!modal->isVisible());
      done = true;
    });
    if (from == QLatin1String("chooser")) {
      x11::PressKey("F2");
    } else {
      // No base is open: the command says so in a box.
      if (from == QLatin1String("search")) {
        Find().Button1->setFocus();
      } else {
        x11::Activate(main);
        ExpectActive(&Main());
        Main().Next->setFocus();
      }
      x11::PressKey("space");
    }
    QTRY_VERIFY(done);
    QTRY_COMPARE(QApplication::activeModalWidget(), nullptr);
    boxes_->TakeTexts();
    QVERIFY(desktop::IsOnShow(Find()));
  }

  void theCompanionsStayOnTheMainWindowsWorkspace_data() {
    QTest::addColumn<QString>("shown");
    QTest::newRow("both on show go along") << "both";
    QTest::newRow("F1 there shows the About window there") << "about";
    QTest::newRow("the find button there shows the search window there") << "search";
  }

  // The main window moved to another workspace, and the user after it, as a pager does it.
  void theCompanionsStayOnTheMainWindowsWorkspace() {
    QFETCH(QString, shown);
    const unsigned root = x11::Root();
    // As on a person's desktop, which the session sets up (scripts/with-x11.sh).
    QVERIFY2(x11::Property32(root, "_NET_NUMBER_OF_DESKTOPS").value(0) >= 2,
             "the session has a single workspace");
    const unsigned main = x11::WindowOf(&Main());
    const unsigned start = x11::Property32(root, "_NET_CURRENT_DESKTOP").value(0);
    const unsigned other = start == 0 ? 1 : 0;
    if (shown == QLatin1String("both")) {
      ShowManaged(QStringLiteral("search"));
      ShowManaged(QStringLiteral("about"));
    }
    // 2: a pager's request, the user's own.
    x11::AskWindowManager(main, "_NET_WM_DESKTOP", other, 2);
    QTRY_COMPARE(x11::Property32(main, "_NET_WM_DESKTOP").value(0), other);
    // The user sees it go, then follows it.
    QTRY_VERIFY(!x11::IsOnScreen(main));
    if (shown == QLatin1String("both")) {
      // Off the screen there, and iconic under five of the six window managers, the main window
      // is not minimised: the companions are not hidden with it, in the time it takes the window
      // manager to tell the state and the program to follow it.
      QTest::qWait(300);
      QVERIFY(!desktop::IsMinimised(Main()));
      QVERIFY(Find().isVisible() && About().isVisible());
    }
    x11::AskWindowManager(root, "_NET_CURRENT_DESKTOP", other, 0);
    QTRY_COMPARE(x11::Property32(root, "_NET_CURRENT_DESKTOP").value(0), other);
    x11::Activate(main);
    QTRY_COMPARE(x11::ActiveWindow(), main);
    QTRY_COMPARE(QApplication::activeWindow(), &Main());
    if (shown == QLatin1String("about")) {
      x11::PressKey("F1");
    } else if (shown == QLatin1String("search")) {
      ClickOn(Main().FindBtn);
    }
    QList<QWidget*> companions;
    if (shown != QLatin1String("about")) {
      companions << &Find();
    }
    if (shown != QLatin1String("search")) {
      companions << &About();
    }
    for (QWidget* window : companions) {
      QTRY_VERIFY(window->isVisible());
      const unsigned id = x11::WindowOf(window);
      QTRY_COMPARE(x11::Property32(id, "_NET_WM_DESKTOP").value(0), other);
      QTRY_VERIFY2(x11::IsOnScreen(id),
                   qPrintable(QStringLiteral("%1: %2, %3, %4")
                                  .arg(window->windowTitle(), x11::WmState(id),
                                       x11::Atoms(id, "_NET_WM_STATE").join(u','))
                                  .arg(x11::IsViewable(id))));
      QVERIFY(desktop::IsOnShow(*window));
    }
    if (shown != QLatin1String("both")) {
      QTRY_COMPARE(x11::ActiveWindow(), x11::WindowOf(companions.first()));
    }
  }

  void f1LeavesAnAboutWindowBehindTheMainWindowWhereItIs() {
    ShowManaged(QStringLiteral("about"));
    ClickAt(UncoveredPoint(&Main(), false),
            [this] { return x11::ActiveWindow() == x11::WindowOf(&Main()); });
    QTRY_COMPARE(x11::ActiveWindow(), x11::WindowOf(&Main()));
    const QList<unsigned> stacking = x11::Stacking();
    QVERIFY(stacking.indexOf(x11::WindowOf(&About())) < stacking.indexOf(x11::WindowOf(&Main())));
    const QRect place = x11::FrameOnScreen(x11::WindowOf(&About()));
    x11::PressKey("F1");
    // Give the window manager the time it takes to raise or focus a window.
    QTest::qWait(300);
    QCOMPARE(x11::Stacking(), stacking);
    QCOMPARE(x11::ActiveWindow(), x11::WindowOf(&Main()));
    QCOMPARE(QApplication::activeWindow(), &Main());
    QCOMPARE(x11::FrameOnScreen(x11::WindowOf(&About())), place);
    QVERIFY(desktop::IsOnShow(About()));
  }

  void closingByTheWindowManagerHidesTheWindow_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("by_close_box");
    for (const char* window : {"search", "about"}) {
      QTest::addRow("%s window, Alt+F4", window) << window << false;
      QTest::addRow("%s window, its close box", window) << window << true;
    }
  }

  void closingByTheWindowManagerHidesTheWindow() {
    QFETCH(QString, window);
    QFETCH(bool, by_close_box);
    ShowManaged(window);
    QWidget& shown = Secondary(window);
    QTRY_COMPARE(x11::ActiveWindow(), x11::WindowOf(&shown));
    // Its place as the window manager has it: under mutter 48, Qt's own idea of the frame of a
    // window shown again stayed that of a window without one.
    const QPoint left = x11::FrameOnScreen(x11::WindowOf(&shown)).topLeft();
    if (by_close_box) {
      // Where the close box is at each click: the window manager may still be placing the window
      // that has just come back.
      ClickAt([&shown] { return CloseBoxOf(&shown); }, [&shown] { return !shown.isVisible(); });
    } else {
      x11::PressKey("alt+F4");
    }
    QTRY_VERIFY(!shown.isVisible());
    QVERIFY(Main().isVisible());
    QTRY_COMPARE(QApplication::activeWindow(), &Main());
    // The next press shows it again, active, at its place.
    ShowManaged(window);
    QTRY_COMPARE(x11::ActiveWindow(), x11::WindowOf(&shown));
    if (window == QLatin1String("about")) {
      QTRY_COMPARE(x11::FrameOnScreen(x11::WindowOf(&shown)).topLeft(), left);
    }
  }

  void minimisingTheMainWindowTakesTheOthersAlong_data() {
    QTest::addColumn<bool>("search");
    QTest::addColumn<bool>("about");
    QTest::newRow("both on show") << true << true;
    QTest::newRow("the search window on show") << true << false;
    QTest::newRow("the About window on show") << false << true;
  }

  void minimisingTheMainWindowTakesTheOthersAlong() {
    QFETCH(bool, search);
    QFETCH(bool, about);
    // Both are made; those not asked for are hidden again.
    for (const char* name : {"search", "about"}) {
      ShowManaged(name);
      if (!(name == QLatin1String("search") ? search : about)) {
        HideByHand(name);
        QTRY_VERIFY(!Secondary(name).isVisible());
      }
    }
    const unsigned main = x11::WindowOf(&Main());
    QVERIFY(MinimiseByWindowManager(main));
    for (QWidget* window : {static_cast<QWidget*>(&Find()), static_cast<QWidget*>(&About())}) {
      QTRY_VERIFY(!x11::IsOnScreen(x11::WindowOf(window)));
    }
    // A click on the task-bar entry.
    x11::Activate(main);
    QTRY_COMPARE(x11::WmState(main), QStringLiteral("Normal"));
    QTRY_VERIFY(x11::IsOnScreen(main));
    QTRY_COMPARE(x11::IsOnScreen(x11::WindowOf(&Find())), search);
    QTRY_COMPARE(x11::IsOnScreen(x11::WindowOf(&About())), about);
    QTest::qWait(200);
    QCOMPARE(x11::IsOnScreen(x11::WindowOf(&Find())), search);
    QCOMPARE(x11::IsOnScreen(x11::WindowOf(&About())), about);
    // and the find button goes on from there
    QTRY_VERIFY(QApplication::activeWindow() != nullptr);
    QTest::mouseClick(Main().FindBtn, Qt::LeftButton);
    QTRY_COMPARE(desktop::IsOnShow(Find()), !search);
  }

  void aMinimisedSecondaryWindowIsNotLost_data() {
    QTest::addColumn<QString>("window");
    QTest::newRow("search window, back by the find button") << "search";
    QTest::newRow("About window, back by F1") << "about";
  }

  // Minimised by a request to the window manager where it does that, refused where not.
  void aMinimisedSecondaryWindowIsNotLost() {
    QFETCH(QString, window);
    using Minimise = WindowManagerTraits::Minimise;
    const WindowManagerTraits& wm = ThisWindowManager();
    QVERIFY2(!wm.name.isEmpty(), qPrintable(x11::WindowManager()));
    const Minimise expected = wm.companion;
    QWidget& shown = Secondary(window);
    ShowManaged(window);
    const unsigned id = x11::WindowOf(&shown);
    const unsigned main = x11::WindowOf(&Main());
    if (expected == Minimise::Refused) {
      x11::Minimise(id);
      // Give the window manager the time it takes to minimise a window.
      QTest::qWait(300);
      QCOMPARE(x11::WmState(id), QStringLiteral("Normal"));
      QVERIFY(desktop::IsOnShow(shown));
      return;
    }
    QVERIFY(MinimiseByWindowManager(id));
    QTRY_VERIFY(!desktop::IsOnShow(shown));
    if (expected == Minimise::WithOwner) {
      // The whole program is minimised: the task-bar entry brings it back, the window with it.
      QTRY_COMPARE(x11::WmState(main), QStringLiteral("Iconic"));
      x11::Activate(main);
      QTRY_COMPARE(x11::WmState(main), QStringLiteral("Normal"));
      QTRY_COMPARE(x11::WmState(id), QStringLiteral("Normal"));
      QTRY_VERIFY(desktop::IsOnShow(shown));
    } else {
      QTest::qWait(200);
      QCOMPARE(x11::WmState(main), QStringLiteral("Normal"));
      x11::Activate(main);
      QTRY_COMPARE(QApplication::activeWindow(), &Main());
      // By real input, whose time tells the window manager that the user asks for the window.
      if (window == QLatin1String("search")) {
        ClickOn(Main().FindBtn);
      } else {
        x11::PressKey("F1");
      }
      QTRY_COMPARE(x11::WmState(id), QStringLiteral("Normal"));
      QTRY_VERIFY(desktop::IsOnShow(shown));
      QTRY_COMPARE(x11::ActiveWindow(), id);
      if (window == QLatin1String("search")) {
        QTRY_COMPARE(FindCorner(), BelowMain());
      }
    }
    // and the next press hides it, as for a window on show
    QTRY_VERIFY(QApplication::activeWindow() != nullptr);
    HideByHand(window);
    QTRY_VERIFY(!shown.isVisible());
  }

  void secondaryWindowsAreActiveWhenShownAndWhenClicked_data() { SecondaryWindowRows(); }

  // The hint that takes minimising away must leave the window one that the user can work in.
  void secondaryWindowsAreActiveWhenShownAndWhenClicked() {
    QFETCH(QString, window);
    QWidget& shown = Secondary(window);
    ShowByHand(window);
    QTRY_COMPARE(x11::ActiveWindow(), x11::WindowOf(&shown));
    QTRY_COMPARE(QApplication::activeWindow(), &shown);
    if (window == QLatin1String("about")) {
      MoveAboutOverTheMainWindowsRightPart();
    }
    x11::Activate(x11::WindowOf(&Main()));
    QTRY_COMPARE(x11::ActiveWindow(), x11::WindowOf(&Main()));
    QTRY_COMPARE(QApplication::activeWindow(), &Main());
    // A click on the window's own background, away from its controls, where the main window in
    // front of it leaves it uncovered.
    const QPoint point = UncoveredPoint(&shown, false);
    QVERIFY2(!point.isNull(), qPrintable(Frames()));
    ClickAt(point, [&shown] { return x11::ActiveWindow() == x11::WindowOf(&shown); });
    QTRY_COMPARE(x11::ActiveWindow(), x11::WindowOf(&shown));
    QTRY_COMPARE(QApplication::activeWindow(), &shown);
  }

  void hintParts_data() {
    QTest::addColumn<QString>("hint");
    QTest::addColumn<QString>("tooltip");
    QTest::addColumn<QString>("status");
    QTest::newRow("no bar: all of it in both") << "Следующий вопрос"
                                               << "Следующий вопрос"
                                               << "Следующий вопрос";
    QTest::newRow("short and long part") << "Поиск|Поиск вопросов"
                                         << "Поиск"
                                         << "Поиск вопросов";
    QTest::newRow("long part only") << "|Поиск вопросов"
                                    << ""
                                    << "Поиск вопросов";
    QTest::newRow("a second bar belongs to the long part") << "a|b|c"
                                                           << "a"
                                                           << "b|c";
  }

  void hintParts() {
    QFETCH(QString, hint);
    QFETCH(QString, tooltip);
    QFETCH(QString, status);
    QCheckBox box(QStringLiteral("x"));
    HintTracker::SetHint(&box, hint, HintTracker::WithTooltip);
    QCOMPARE(box.toolTip(), tooltip);
    QCOMPARE(HintTracker::LongHint(HintTracker::HintOf(&box)), status);
  }

  void aMenuTitleUnderThePointerEmptiesTheHint_data() {
    QTest::addColumn<int>("menu");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("hint");
    QTest::newRow("Файл after Выход") << 0 << "В&ыход"
                                      << "Выход из программы";
    QTest::newRow("Помощь after О программе") << 1 << "&О программе"
                                              << "Краткая информация о программе";
  }

  void aMenuTitleUnderThePointerEmptiesTheHint() {
    QFETCH(int, menu);
    QFETCH(QString, item);
    QFETCH(QString, hint);
    QMenuBar* bar = Main().MainMenu;
    QAction* title = bar->actions().at(menu);
    const QPoint title_centre = bar->actionGeometry(title).center();
    MovePointerTo(bar->mapToGlobal(title_centre));
    QTest::mouseClick(bar, Qt::LeftButton, {}, title_centre);
    QMenu* open = title->menu();
    QTRY_VERIFY(open->isVisible());
    QAction* entry = nullptr;
    for (QAction* action : open->actions()) {
      if (action->text() == item) {
        entry = action;
      }
    }
    QVERIFY(entry != nullptr);
    const QPoint entry_centre = open->mapToGlobal(open->actionGeometry(entry).center());
    MovePointerTo(entry_centre);
    QTRY_COMPARE(Main().StatusText(), hint);
    MovePointerTo(bar->mapToGlobal(title_centre));
    QTRY_COMPARE(Main().StatusText(), QString());
    QVERIFY(open->isVisible());
    MovePointerTo(entry_centre);
    QTRY_COMPARE(Main().StatusText(), hint);
    QTest::keyClick(open, Qt::Key_Escape);
    QTest::keyClick(bar, Qt::Key_Escape);
    QTRY_VERIFY(!open->isVisible());
  }

  void taskBarEntryIsTheApplicationTitle() {
    const unsigned main = x11::WindowOf(&Main());
    QTRY_COMPARE(x11::Text(main, "_NET_WM_ICON_NAME"), ApplicationTitle());
    // The caption stays the window's own.
    QCOMPARE(x11::Text(main, "_NET_WM_NAME"),
             QStringLiteral("Программа просмотра вопросов игры \"Тиверон\""));
    QVERIFY(MinimiseByWindowManager(main));
    // What the window manager lists for the minimised program, where it tells (mutter and KWin
    // do not).
    if (ThisWindowManager().tells_visible_icon_name) {
      QTRY_COMPARE(x11::Text(main, "_NET_WM_VISIBLE_ICON_NAME"), ApplicationTitle());
    }
    QTRY_VERIFY(Main().isMinimized());
    // A click on the task-bar entry.
    x11::Activate(main);
    QTRY_COMPARE(x11::WmState(main), QStringLiteral("Normal"));
    QTRY_VERIFY(!Main().isMinimized());
  }

  void menuEntryIsNamedByTheApplicationTitle() {
    QFile entry(QStringLiteral(DESKTOP_ENTRY));
    QVERIFY(entry.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList lines = QString::fromUtf8(entry.readAll()).split(u'\n');
    QVERIFY(lines.contains(QStringLiteral("Name[ru]=") + ApplicationTitle()));
  }

  void allButtonIsFlatRaisedUnderThePointerAndSunkenWhileHeld() {
    PressShortcut(&Main(), Qt::Key_F1);
    QVERIFY(QTest::qWaitForWindowExposed(&About()));
    QToolButton* all = About().SpeedButton1;
    PointAt(Main().Next);
    QTRY_VERIFY(!all->underMouse());
    const QImage rest = all->grab().toImage();
    const int right = rest.width() - 1;
    const int bottom = rest.height() - 1;
    for (const QPoint& edge : {QPoint(0, 0), QPoint(right / 2, 0), QPoint(0, bottom / 2),
                               QPoint(right, bottom), QPoint(right / 2, bottom)}) {
      QCOMPARE(rest.pixelColor(edge), look::Navy);
    }

    PointAt(all);
    QTRY_VERIFY(all->underMouse());
    const QImage raised = all->grab().toImage();
    // light above and at the left, dark below and at the right
    QVERIFY(qGray(raised.pixel(right / 2, 0)) > qGray(raised.pixel(right / 2, bottom)));
    QVERIFY(qGray(raised.pixel(0, bottom / 2)) > qGray(raised.pixel(right, bottom / 2)));
    const QRect inside = raised.rect().adjusted(2, 2, -3, -3);
    QCOMPARE(raised.copy(inside), rest.copy(inside));

    QTest::mousePress(all, Qt::LeftButton, {}, all->rect().center());
    QVERIFY(all->isDown());
    const QImage sunken = all->grab().toImage();
    QVERIFY(qGray(sunken.pixel(right / 2, 0)) < qGray(sunken.pixel(right / 2, bottom)));
    QVERIFY(qGray(sunken.pixel(0, bottom / 2)) < qGray(sunken.pixel(right, bottom / 2)));
    // the caption one pixel to the right and down
    QCOMPARE(sunken.copy(inside.translated(1, 1)), raised.copy(inside));
    QVERIFY(sunken.copy(inside) != raised.copy(inside));
    QTest::mouseRelease(all, Qt::LeftButton, {}, all->rect().center());
    QTRY_VERIFY(!About().isVisible());
  }
};

WINDOW_TEST(DesktopTest)
#include "DesktopTest.moc"
