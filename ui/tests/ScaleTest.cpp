#include <QApplication>
#include <QMessageBox>
#include <QPoint>
#include <QPushButton>
#include <QRect>
#include <QScreen>
#include <QWindow>
#include <QtMath>

#include "ui/tests/TestMacros.h"
#include "ui/tests/WindowFixture.h"
#include "ui/tests/WindowTests.h"
#include "ui/tests/X11.h"

// The program's windows where they belong at whatever scale Qt gives them (QT_SCALE_FACTOR, or a
// screen whose Xft.dpi is above 96), judged in the X server's pixels. The scale the run asks for
// is VIEWER_TEST_SCALE.
class ScaleTest : public QObject, private WindowFixture {
  Q_OBJECT

 private:
  qreal Scale() { return Main().devicePixelRatio(); }

 private Q_SLOTS:
  void init() { QVERIFY(StartProgram()); }
  void cleanup() { StopProgram(); }

  void theScaleIsTheOneAskedFor() {
    bool given = false;
    const double asked = qEnvironmentVariable("VIEWER_TEST_SCALE").toDouble(&given);
    QVERIFY2(given, "VIEWER_TEST_SCALE names no scale");
    QCOMPARE(Main().devicePixelRatio(), asked);
  }

  void aBoxIsCentredOnTheScreen() {
    bool seen = false;
    boxes_->Then([&](QWidget* box) {
      ExpectModalActive(box);
      const QPoint middle = x11::Screen().center();
      const auto frame = [box] { return x11::DrawnFrameOnScreen(x11::WindowOf(box)); };
      // Each half of the frame rounded once to whole pixels of Qt's and once of the server's.
      QTRY_VERIFY2((frame().center() - middle).manhattanLength() <= 2 + 2 * qCeil(Scale()),
                   qPrintable(QStringLiteral("frame %1,%2 %3x%4 for the middle %5,%6")
                                  .arg(frame().x())
                                  .arg(frame().y())
                                  .arg(frame().width())
                                  .arg(frame().height())
                                  .arg(middle.x())
                                  .arg(middle.y())));
      seen = true;
      QTest::keyClick(box, Qt::Key_Return);
    });
    // No base is open: the command says so in a box.
    QTest::mouseClick(Main().Next, Qt::LeftButton);
    QTRY_VERIFY(seen);
  }

  void theSearchWindowIsBelowTheMainWindow() {
    ClickOn(Main().FindBtn);
    QTRY_VERIFY(Find().isVisible());
    QVERIFY(QTest::qWaitForWindowActive(&Find()));
    QTRY_VERIFY2((FindCorner() - BelowMain()).manhattanLength() <= 2,
                 qPrintable(QStringLiteral("at %1,%2 for %3,%4")
                                .arg(FindCorner().x())
                                .arg(FindCorner().y())
                                .arg(BelowMain().x())
                                .arg(BelowMain().y())));
  }

  void theAboutWindowIsAtItsPlace() {
    x11::PressKey("F1");
    QTRY_VERIFY(About().isVisible());
    QVERIFY(QTest::qWaitForWindowActive(&About()));
    // Its frame's corner at 308,174 in the pixels of 96 dots per inch.
    const QPoint place = QPoint(308, 174) * Scale();
    const auto at = [this] { return x11::DrawnFrameOnScreen(x11::WindowOf(&About())).topLeft(); };
    QTRY_VERIFY2((at() - place).manhattanLength() <= 2,
                 qPrintable(QStringLiteral("at %1,%2 for %3,%4")
                                .arg(at().x())
                                .arg(at().y())
                                .arg(place.x())
                                .arg(place.y())));
  }
};

WINDOW_TEST(ScaleTest)
#include "ScaleTest.moc"
