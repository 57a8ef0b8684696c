#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "ui/Hints.h"
#include "ui/Look.h"
#include "ui/tests/WindowFixture.h"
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
  // Where the find button puts the search window: below the main window's frame.
  QPoint BelowMain() {
    const QRect main = Main().frameGeometry();
    return {main.left(), main.bottom() + 1};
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
  // Brings a secondary window up and waits until the window manager manages it.
  void ShowManaged(const QString& name) {
    ShowByHand(name);
    QWidget& window = Secondary(name);
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    if (name == QLatin1String("search")) {
      // The find button activates the window once it is mapped; a request to the window manager
      // before that would be undone by the activation.
      QVERIFY(QTest::qWaitForWindowActive(&window));
      QTRY_COMPARE(Find().frameGeometry().topLeft(), BelowMain());
    }
    QTRY_COMPARE(x11::WmState(x11::WindowOf(&window)), QStringLiteral("Normal"));
    QTRY_VERIFY(x11::Atoms(x11::WindowOf(&window), "_NET_WM_ALLOWED_ACTIONS")
                    .contains(QStringLiteral("_NET_WM_ACTION_CLOSE")));
  }

 private Q_SLOTS:
  void init() { QVERIFY(StartProgram()); }
  void cleanup() { StopProgram(); }

  void secondaryWindowsCannotBeMinimised_data() { SecondaryWindowRows(); }

  void secondaryWindowsCannotBeMinimised() {
    QFETCH(QString, window);
    ShowManaged(window);
    QWidget& shown = Secondary(window);
    QVERIFY(!x11::Atoms(x11::WindowOf(&shown), "_NET_WM_ALLOWED_ACTIONS").contains(MinimiseAction));
    x11::Minimise(x11::WindowOf(&shown));
    // The window manager refuses; give it the time it takes to minimise a window.
    QTest::qWait(300);
    QCOMPARE(x11::WmState(x11::WindowOf(&shown)), QStringLiteral("Normal"));
    QVERIFY(!shown.isMinimized());
  }

  void secondaryWindowsAreActiveWhenShownAndWhenClicked_data() { SecondaryWindowRows(); }

  // The hint that takes minimising away must leave the window one that the user can work in.
  void secondaryWindowsAreActiveWhenShownAndWhenClicked() {
    QFETCH(QString, window);
    QWidget& shown = Secondary(window);
    ShowByHand(window);
    QTRY_COMPARE(x11::ActiveWindow(), x11::WindowOf(&shown));
    QTRY_COMPARE(QApplication::activeWindow(), &shown);
    x11::Activate(x11::WindowOf(&Main()));
    QTRY_COMPARE(x11::ActiveWindow(), x11::WindowOf(&Main()));
    QTRY_COMPARE(QApplication::activeWindow(), &Main());
    // A click on the window's own background, away from its controls.
    x11::ClickAt(shown.mapToGlobal(QPoint(3, 3)));
    QTRY_COMPARE(x11::ActiveWindow(), x11::WindowOf(&shown));
    QTRY_COMPARE(QApplication::activeWindow(), &shown);
  }

  void aWindowMinimisedAnywayIsShownAgain_data() {
    QTest::addColumn<QString>("window");
    QTest::newRow("search window by the find button") << "search";
    QTest::newRow("About window by F1") << "about";
  }

  void aWindowMinimisedAnywayIsShownAgain() {
    QFETCH(QString, window);
    QWidget& shown = Secondary(window);
    ShowManaged(window);
    HideByHand(window);
    QTRY_VERIFY(!shown.isVisible());
    // A window manager that knows only the window type Qt gives such a window offers to minimise
    // it.
    const QStringList types = x11::Atoms(x11::WindowOf(&shown), "_NET_WM_WINDOW_TYPE");
    QVERIFY(types.size() > 1);
    x11::SetAtoms(x11::WindowOf(&shown), "_NET_WM_WINDOW_TYPE", types.mid(1));
    ShowManaged(window);
    QTRY_VERIFY(
        x11::Atoms(x11::WindowOf(&shown), "_NET_WM_ALLOWED_ACTIONS").contains(MinimiseAction));
    // openbox now and then drops the request for a window it has just taken up again; as a
    // person would, ask again until the window is minimised.
    bool minimised = false;
    for (int attempt = 0; attempt < 5 && !minimised; ++attempt) {
      x11::Minimise(x11::WindowOf(&shown));
      minimised = QTest::qWaitFor(
          [&] { return x11::WmState(x11::WindowOf(&shown)) == QLatin1String("Iconic"); }, 1000);
    }
    QVERIFY(minimised);

    ShowByHand(window);
    QTRY_COMPARE(x11::WmState(x11::WindowOf(&shown)), QStringLiteral("Normal"));
    QTRY_VERIFY(!shown.isMinimized());
    QVERIFY(shown.isVisible());
    if (window == QLatin1String("search")) {
      QTRY_COMPARE(QApplication::activeWindow(), &shown);
      QTRY_COMPARE(Find().frameGeometry().topLeft(), BelowMain());
    }
    // and the next press hides it, as for a window on show
    HideByHand(window);
    QTRY_VERIFY(!shown.isVisible());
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
    QCursor::setPos(bar->mapToGlobal(title_centre));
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
    QCursor::setPos(entry_centre);
    QTRY_COMPARE(Main().StatusText(), hint);
    QCursor::setPos(bar->mapToGlobal(title_centre));
    QTRY_COMPARE(Main().StatusText(), QString());
    QVERIFY(open->isVisible());
    QCursor::setPos(entry_centre);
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
    x11::Minimise(main);
    QTRY_COMPARE(x11::WmState(main), QStringLiteral("Iconic"));
    // What the window manager lists for the minimised program.
    QTRY_COMPARE(x11::Text(main, "_NET_WM_VISIBLE_ICON_NAME"), ApplicationTitle());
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
