/*
 * Drives the About window of a freshly started program and checks its look, its place, its keys,
 * and how it hides and comes back. ShowAbout brings the window up by F1, as a user would. The
 * window manager acts some time after it is asked, so places and activation are polled with the
 * QTRY macros; where nothing is supposed to happen, a fixed wait goes before the check.
 */
#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QToolButton>
#include <QWindow>
#include <memory>

#include "ui/Look.h"
#include "ui/tests/TestMacros.h"
#include "ui/tests/WindowFixture.h"
#include "ui/tests/WindowTests.h"
#include "ui/tests/X11.h"

class AboutWindowTest : public QObject, private WindowFixture {
  Q_OBJECT

 private:
  // Activates the main window first when the program has no active window, since Qt matches
  // shortcuts against the active window. A failed QVERIFY returns from this helper alone: the
  // calling test is marked as failed but runs on.
  void ShowAbout() {
    if (QApplication::activeWindow() == nullptr) {
      Main().activateWindow();
      QVERIFY(QTest::qWaitForWindowActive(&Main()));
    }
    QTest::keyClick(&Main(), Qt::Key_F1);
    QVERIFY(QTest::qWaitForWindowExposed(&About()));
  }

 private Q_SLOTS:
  void init() { QVERIFY(StartProgram()); }
  void cleanup() { StopProgram(); }

  void firstShownAtItsPlace() {
    // Made, with its emblem, when first shown, not before.
    QCOMPARE(Existing<TForm2>(), 0);
    ShowAbout();
    QCOMPARE(Existing<TForm2>(), 1);
    QCOMPARE(About().windowTitle(), QStringLiteral("О программе"));
    QCOMPARE(About().size(), QSize(290, 201));
    QTRY_COMPARE(About().frameGeometry().topLeft(), QPoint(308, 174));
    QCOMPARE(About().palette().color(QPalette::Window), look::Navy);
  }

  void allButtonHidesAndItComesBackWhereItWasLeft() {
    ShowAbout();
    QTRY_COMPARE(About().frameGeometry().topLeft(), QPoint(308, 174));
    // setFramePosition moves the frame's outer corner, the same corner that frameGeometry reports,
    // so the height of the title bar does not enter into the comparison.
    About().windowHandle()->setFramePosition(QPoint(400, 300));
    QTRY_COMPARE(About().frameGeometry().topLeft(), QPoint(400, 300));
    QTest::mouseClick(About().SpeedButton1, Qt::LeftButton);
    QTRY_VERIFY(!About().isVisible());
    ShowAbout();
    QTRY_COMPARE(About().frameGeometry().topLeft(), QPoint(400, 300));
    About().close();
    QTRY_VERIFY(!About().isVisible());
    // closing it does not end the program
    QVERIFY(Main().isVisible());
    ShowAbout();
    QVERIFY(About().isVisible());
  }

  void f1DoesNotRaiseItWhenShown() {
    ShowAbout();
    // As a person turns back to the main window and presses F1.
    ClickOn(Main().Question);
    QTRY_COMPARE(QGuiApplication::focusWindow(), Main().windowHandle());
    QTRY_COMPARE(x11::ActiveWindow(), x11::WindowOf(&Main()));
    x11::PressKey("F1");
    // An activation would come a little later, and a polled check would pass at once on the
    // unchanged state, hence the fixed wait.
    QTest::qWait(200);
    QCOMPARE(QApplication::activeWindow(), &Main());
    QCOMPARE(x11::ActiveWindow(), x11::WindowOf(&Main()));
    QVERIFY(About().isVisible());
  }

  void keysOnItDoNothingButTheShortcuts() {
    ShowAbout();
    // F1 makes it the active window.
    QVERIFY(QTest::qWaitForWindowActive(&About()));
    // no control takes the focus
    QCOMPARE(QApplication::focusWidget(), nullptr);
    QTest::keyClick(&About(), Qt::Key_Escape);
    QTest::keyClick(&About(), Qt::Key_Return);
    QTest::qWait(100);
    QVERIFY(About().isVisible());
    // Arranged before F2 is pressed, so that the answer is ready when the chooser appears.
    boxes_->ThenCancelChooser();
    QTest::keyClick(&About(), Qt::Key_F2);
    QTRY_COMPARE(boxes_->choosers_seen, 1);
    // The closed chooser gives the focus back to the About window, where F2 was pressed, and the
    // next shortcut acts from there.
    QVERIFY(QTest::qWaitForWindowActive(&About()));
    QTest::keyClick(&About(), Qt::Key_F10);
    QTRY_VERIFY(!Main().isVisible());
  }

  void addressesLookLikeLinksAndDoNothing() {
    ShowAbout();
    for (QLabel* address : {About().Label6, About().Label7, About().Label9}) {
      QCOMPARE(address->cursor().shape(), Qt::PointingHandCursor);
      QVERIFY(address->font().underline());
      QVERIFY(address->font().bold());
      QCOMPARE(address->palette().color(QPalette::WindowText), look::Aqua);
      QVERIFY(address->text().endsWith(QStringLiteral(".example")));
      QTest::mouseClick(address, Qt::LeftButton);
    }
    QTest::qWait(100);
    QVERIFY(About().isVisible());
    QCOMPARE(boxes_->boxes.size(), std::size_t{0});
  }

  void emblemIsCutOffByItsBox() {
    // The box is 57 by 65 and the picture 64 by 64, so the box cuts off the picture's 7 right
    // columns and leaves one row, y = 64, free below it. Hence the pixels checked: x = 56 is the
    // last visible column, and (30, 64) lies in the free row.
    QCOMPARE(About().Emblem->geometry(), QRect(8, 16, 57, 65));
    QCOMPARE(About().Emblem->pixmap().size(), QSize(64, 64));
    ShowAbout();
    const QImage shown = About().Emblem->grab().toImage();
    const QImage picture = About().Emblem->pixmap().toImage();
    // natural size, not scaled
    QCOMPARE(shown.pixelColor(20, 30), picture.pixelColor(20, 30));
    QCOMPARE(shown.pixelColor(56, 10), picture.pixelColor(56, 10));
    // below the picture the window shows
    QCOMPARE(shown.pixelColor(30, 64), look::Navy);
  }

  void allButtonIsFlatAndTakesNoFocus() {
    QToolButton* all = About().SpeedButton1;
    QCOMPARE(all->text(), QStringLiteral("Всё"));
    QVERIFY(all->autoRaise());
    QCOMPARE(all->focusPolicy(), Qt::NoFocus);
    QCOMPARE(all->palette().color(QPalette::ButtonText), look::Lime);
    // QFontInfo gives the size of the font actually matched, which may differ from the one asked
    // for.
    QCOMPARE(QFontInfo(all->font()).pixelSize(), 19);
  }
};

WINDOW_TEST(AboutWindowTest)
#include "AboutWindowTest.moc"
