#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QWindow>
#include <functional>
#include <memory>
#include <string>

#include "testing/Bases.h"
#include "ui/tests/TestMacros.h"
#include "ui/tests/WindowFixture.h"
#include "ui/tests/WindowManagers.h"
#include "ui/tests/WindowTests.h"
#include "ui/tests/X11.h"

using questions::testkit::NumberedBase;

namespace {

const QString NoFileText = QStringLiteral("Не открыт файл!!! Сначала откройте файл (F2)");

QLineEdit* NameField(QWidget* chooser) {
  return chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
}

bool HasCyrillic(const QString& text) {
  static const QRegularExpression cyrillic(QStringLiteral("\\p{Cyrillic}"));
  return text.contains(cyrillic);
}

// The rows of the window manager's title bar over `window`'s frame, where the caption is drawn.
QImage TitleBar(QWidget* window) {
  const QRect frame = x11::DrawnFrameOnScreen(x11::WindowOf(window));
  const int bar =
      static_cast<int>(x11::Property32(x11::WindowOf(window), "_NET_FRAME_EXTENTS").value(2));
  return QGuiApplication::primaryScreen()
      ->grabWindow(0, frame.x(), frame.y() + 3, frame.width(), bar - 6)
      .toImage();
}

// The width of the widest run of columns of a title bar that differ from its plain background
// (the colour at its left end), runs apart by 8 plain columns or more: the caption, whose words
// stand closer, and not the window buttons, which are narrower.
int CaptionWidth(const QImage& bar) {
  const QRgb plain = bar.pixel(5, bar.height() / 2);
  auto marked = [&](int x) {
    for (int y = 0; y < bar.height(); ++y) {
      if (qAbs(qGray(bar.pixel(x, y)) - qGray(plain)) > 40) {
        return true;
      }
    }
    return false;
  };
  int widest = 0;
  int first = -1;
  int last = -1;
  for (int x = 5; x < bar.width(); ++x) {
    if (!marked(x)) {
      continue;
    }
    if (first < 0 || x - last > 8) {
      first = x;
    }
    last = x;
    widest = qMax(widest, last - first + 1);
  }
  return widest;
}

bool SameColumn(const QImage& a, int xa, const QImage& b, int xb) {
  for (int y = 0; y < a.height(); ++y) {
    if (a.pixel(xa, y) != b.pixel(xb, y)) {
      return false;
    }
  }
  return true;
}

}  // namespace

// The seams where a box or the file chooser opens and closes: afterwards the user carries on in
// the window and at the control they left, nothing of the modal window stays behind, and a box
// that the window manager hid comes back when the user turns to the program.
class ModalWindowTest : public QObject, private WindowFixture {
  Q_OBJECT

 private:
  // Makes `window` the active window, as a person does, and focuses a control in it that is not
  // its first.
  QWidget* StartIn(const QString& window) {
    if (window == "search") {
      ClickOn(Main().FindBtn);
      [&] {
        QTRY_VERIFY(Find().isVisible());
        QVERIFY(QTest::qWaitForWindowActive(&Find()));
      }();
      Find().FinV->setFocus();
      return &Find();
    }
    if (window == "About") {
      x11::PressKey("F1");
      [&] {
        QTRY_VERIFY(About().isVisible());
        QVERIFY(QTest::qWaitForWindowActive(&About()));
      }();
      return &About();
    }
    Main().VariantB->setFocus();
    return &Main();
  }

 private Q_SLOTS:
  void init() { QVERIFY(StartProgram()); }
  void cleanup() { StopProgram(); }

  void theUserCarriesOnWhereTheyWere_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("opens");
    for (const char* window : {"main", "search", "About"}) {
      for (const char* opens :
           {"message box", "error box", "chooser cancelled", "chooser accepted"}) {
        QTest::addRow("%s, %s", window, opens) << window << opens;
      }
    }
  }

  void theUserCarriesOnWhereTheyWere() {
    QFETCH(QString, window);
    QFETCH(QString, opens);
    const QString base = Write("base.dat", NumberedBase(3));
    QWidget* start = StartIn(window);
    ExpectActive(start);
    QWidget* control = QApplication::focusWidget();
    QVERIFY(window == "About" || control != nullptr);

    // As a person would, the box or the chooser is answered once it is on screen and active:
    // else the window manager may frame it only after it has closed, and take the focus from
    // the window the program gave it back to.
    auto once_active = [this](std::function<void(QWidget*)> answer) {
      boxes_->Then([answer](QWidget* modal) {
        ExpectModalActive(modal);
        answer(modal);
      });
    };
    const auto press_return = [](QWidget*) { x11::PressKey("Return"); };
    if (opens == "message box") {
      once_active(press_return);
      if (window == "About") {
        // Nothing in the About window opens one; a command of another window may.
        QMetaObject::invokeMethod(&Main(), &TMainForm::NextClick, Qt::QueuedConnection);
      } else {
        // Without a file both buttons answer with a box.
        QWidget* button = window == "main" ? static_cast<QWidget*>(Main().Next) : Find().Button1;
        button->setFocus();
        control = button;
        x11::PressKey("space");
      }
      QTRY_COMPARE(boxes_->boxes.size(), std::size_t{1});
    } else if (opens == "error box") {
      once_active([this](QWidget* chooser) { ChooseByEnter(chooser, PathOf("missing.dat")); });
      once_active(press_return);
      x11::PressKey("F2");
      QTRY_COMPARE(boxes_->boxes.size(), std::size_t{1});
      QCOMPARE(boxes_->TakeTexts(), QStringList{"File not found."});
    } else if (opens == "chooser cancelled") {
      once_active([](QWidget*) { x11::PressKey("Escape"); });
      x11::PressKey("F2");
      QTRY_COMPARE(boxes_->choosers_seen, 1);
    } else {
      once_active([this, base](QWidget* chooser) { ChooseByEnter(chooser, base); });
      x11::PressKey("F2");
      QTRY_COMPARE(Main().NumL->text(), QStringLiteral("1"));
    }
    QTRY_COMPARE(QApplication::activeModalWidget(), nullptr);
    ExpectActive(start);
    QCOMPARE(QApplication::focusWidget(), control);
    // And it stays so: nothing hands the focus elsewhere a moment later.
    QTest::qWait(200);
    QCOMPARE(QApplication::activeWindow(), start);
    QCOMPARE(x11::ActiveWindow(), x11::WindowOf(start));
    QCOMPARE(boxes_->stuck, 0);
  }

  // The chooser opened from the main window after a question was reached through the search
  // window has the focus, and Escape closes it.
  void theChooserHasTheFocusAfterASearch() {
    OpenAndShowFind(NumberedBase(5));
    Find().F->setText(QStringLiteral("3"));
    ClickOn(Find().Button1);
    QTRY_COMPARE(Main().NumL->text(), QStringLiteral("3"));
    ClickOn(Main().Question);
    ExpectActive(&Main());
    bool closed = false;
    boxes_->Then([&](QWidget* chooser) {
      ExpectModalActive(chooser);
      x11::PressKey("Escape");
      QTRY_VERIFY(!chooser->isVisible());
      closed = true;
    });
    x11::PressKey("F2");
    QTRY_VERIFY(closed);
    ExpectActive(&Main());
    QCOMPARE(QApplication::focusWidget(), Main().Question);
    QCOMPARE(boxes_->stuck, 0);
  }

  void enterAgainSearchesAgain() {
    OpenAndShowFind(NumberedBase(3));
    Find().F->setText(QStringLiteral("нигде"));
    Find().Button1->setFocus();
    // The box is closed as a person closes it, once it is on screen.
    boxes_->Then([](QWidget* box) {
      ExpectModalActive(box);
      x11::PressKey("Return");
    });
    QTest::keyClick(Find().Button1, Qt::Key_Return);
    QTRY_COMPARE(boxes_->boxes.size(), std::size_t{1});
    QCOMPARE(boxes_->TakeTexts(), QStringList{"Достигнут конец файла!"});
    ExpectActive(&Find());
    // The second Enter is a real key: it goes where the window manager put the focus.
    x11::PressKey("Return");
    QTRY_COMPARE(boxes_->boxes.size(), std::size_t{1});
    QCOMPARE(boxes_->TakeTexts(), QStringList{"Достигнут конец файла!"});
    QCOMPARE(Main().NumL->text(), QStringLiteral("1"));
  }

  void theFirstClickAfterTypingInTheChooserActs() {
    const QString path = Write("base1.dat", NumberedBase(3));
    bool completer_shown = false;
    boxes_->Then([&](QWidget* chooser) {
      // Once the chooser is active: the completer comes up only in the field with the focus.
      ExpectModalActive(chooser);
      QLineEdit* name = NameField(chooser);
      QVERIFY(name != nullptr);
      // As a person types: the chooser reads the folders on the way meanwhile.
      QTest::keyClicks(name, path, Qt::NoModifier, 20);
      QTRY_VERIFY(QApplication::activePopupWidget() != nullptr);
      completer_shown = true;
      QTest::keyClick(name, Qt::Key_Return);
    });
    QTest::keyClick(&Main(), Qt::Key_F2);
    QTRY_COMPARE(Main().NumL->text(), QStringLiteral("1"));
    QVERIFY(completer_shown);
    ExpectActive(&Main());
    QCOMPARE(QApplication::activePopupWidget(), nullptr);
    QCOMPARE(x11::ViewablePopups(), QList<unsigned>());
    x11::ClickAt(Main().Next->mapToGlobal(Main().Next->rect().center()));
    QTRY_COMPARE(Main().NumL->text(), QStringLiteral("2"));
  }

  void boxFrameIsCentredOnTheScreen_data() {
    QTest::addColumn<bool>("error");
    QTest::addColumn<int>("boxes");
    QTest::newRow("message box") << false << 1;
    QTest::newRow("error box") << true << 1;
    QTest::newRow("the third of three message boxes in a row") << false << 3;
  }

  void boxFrameIsCentredOnTheScreen() {
    QFETCH(bool, error);
    QFETCH(int, boxes);
    QPoint centre;
    if (error) {
      boxes_->ThenChoose(PathOf("missing.dat"));
    }
    for (int box = 1; box < boxes; ++box) {
      boxes_->Then([this](QWidget* shown) {
        ExpectModalActive(shown);
        QTest::keyClick(shown, Qt::Key_Return);
        ShowLater(QStringLiteral("Достигнут конец файла!"));
      });
    }
    boxes_->Then([&](QWidget* box) {
      ExpectModalActive(box);
      const QRect screen = box->screen()->geometry();
      const QPoint middle(screen.x() + screen.width() / 2, screen.y() + screen.height() / 2);
      QTRY_VERIFY2(
          (x11::FrameOnScreen(x11::WindowOf(box)).center() - middle).manhattanLength() <= 2,
          qPrintable(QStringLiteral("frame %1,%2 %3x%4")
                         .arg(x11::FrameOnScreen(x11::WindowOf(box)).x())
                         .arg(x11::FrameOnScreen(x11::WindowOf(box)).y())
                         .arg(x11::FrameOnScreen(x11::WindowOf(box)).width())
                         .arg(x11::FrameOnScreen(x11::WindowOf(box)).height())));
      centre = x11::FrameOnScreen(x11::WindowOf(box)).center();
      QTest::keyClick(box, Qt::Key_Return);
    });
    if (error) {
      QTest::keyClick(&Main(), Qt::Key_F2);
    } else {
      QTest::mouseClick(Main().Next, Qt::LeftButton);
    }
    QTRY_VERIFY(!centre.isNull());
    QCOMPARE(boxes_->boxes.size(), std::size_t(boxes));
  }

  void theWholeCaptionFitsInAShortBox() {
    // The same caption over a box as wide as a long text needs shows it whole: in a short box it
    // is as wide.
    QImage wide;
    QImage short_box;
    int short_width = 0;
    for (QImage* strip : {&wide, &short_box}) {
      boxes_->Then([&, strip](QWidget* box) {
        ExpectModalActive(box);
        QTest::qWait(100);  // the window manager draws the title bar once it is focused
        *strip = TitleBar(box);
        short_width = box->width();
        QTest::keyClick(box, Qt::Key_Return);
      });
    }
    ShowLater(QString(90, u'ж'));
    QTRY_VERIFY(!wide.isNull());
    ShowLater(QStringLiteral("Достигнут конец файла!"));
    QTRY_VERIFY(!short_box.isNull());

    // A caption cut short ends in an ellipsis and is narrower. Where the bar centres the caption
    // it may stand half a pixel off in one box and be drawn with other edges: the widths are
    // compared, not the pixels.
    const int caption = CaptionWidth(wide);
    QVERIFY2(caption > 100, qPrintable(QString::number(caption)));
    QVERIFY2(CaptionWidth(short_box) >= caption - 2,
             qPrintable(QStringLiteral("caption %1 px, in the short box %2 px, box %3 px")
                            .arg(caption)
                            .arg(CaptionWidth(short_box))
                            .arg(short_width)));
  }

  void boxAsksForACloseBoxOnlyAndShowsNoIcon() {
    bool done = false;
    boxes_->Then([&](QWidget* box) {
      ExpectModalActive(box);
      const unsigned window = x11::WindowOf(box);
      QCOMPARE(x11::AtomName(x11::Property32(window, "_NET_WM_WINDOW_TYPE").value(0)),
               QStringLiteral("_NET_WM_WINDOW_TYPE_DIALOG"));
      // Owned by the window the user worked in.
      QCOMPARE(x11::Property32(window, "WM_TRANSIENT_FOR"),
               QList<unsigned>{x11::WindowOf(&Main())});
      // Motif: functions and decorations given (3), move and close (4 | 32), border and title
      // (2 | 8).
      QCOMPARE(x11::Property32(window, "_MOTIF_WM_HINTS").mid(0, 3),
               (QList<unsigned>{3, 4 | 32, 2 | 8}));
      QTest::qWait(100);  // the window manager draws the title bar once it is focused
      // Where the window manager puts the icon, at the left end of the bar past a rounded
      // corner, there is only the bar's plain background: as left of a centred caption, or as
      // between a caption at the left end (marco) and the close box at the right end.
      if (!ThisWindowManager().draws_menu_button) {
        const QImage bar = TitleBar(box);
        const int right = bar.width() - 3 * bar.height();
        for (int x = 10; x < 24; ++x) {
          QVERIFY2(SameColumn(bar, x, bar, 30) || SameColumn(bar, x, bar, right),
                   qPrintable(QString::number(x)));
        }
      }
      QTest::keyClick(box, Qt::Key_Return);
      done = true;
    });
    ShowLater(QStringLiteral("Достигнут конец файла!"));
    QTRY_VERIFY(done);
  }

  void qtsOwnTextsAreRussian() {
    QStringList english;
    boxes_->Then([&](QWidget* chooser) {
      QVERIFY(HasCyrillic(chooser->windowTitle()));
      for (QLabel* label : chooser->findChildren<QLabel*>()) {
        if (label->isVisible() && !label->text().isEmpty() && !HasCyrillic(label->text())) {
          english << label->text();
        }
      }
      for (QAbstractButton* button : chooser->findChildren<QAbstractButton*>()) {
        for (const QString& text : {button->text(), button->toolTip()}) {
          if (button->isVisible() && !text.isEmpty() && !HasCyrillic(text)) {
            english << text;
          }
        }
      }
      QTest::keyClick(chooser, Qt::Key_Escape);
    });
    QTest::keyClick(&Main(), Qt::Key_F2);
    QTRY_COMPARE(boxes_->choosers_seen, 1);
    QCOMPARE(english, QStringList());

    const std::unique_ptr<QMenu> menu(Main().Question->createStandardContextMenu());
    for (QAction* item : menu->actions()) {
      QVERIFY2(item->isSeparator() || HasCyrillic(item->text()), qPrintable(item->text()));
    }
  }

  void theChooserIsBuiltOnTheFirstF2AndKept() {
    QCOMPARE(Main().findChild<QFileDialog*>(), nullptr);
    QList<QWidget*> choosers;
    for (int i = 0; i < 2; ++i) {
      boxes_->Then([&](QWidget* chooser) {
        choosers << chooser;
        QTest::keyClick(chooser, Qt::Key_Escape);
      });
      // A shortcut works in the active window: the second F2 waits, as a person does, until the
      // main window is active again, which Qt learns of a moment after the chooser has gone.
      ExpectActive(&Main());
      QTest::keyClick(&Main(), Qt::Key_F2);
      QTRY_COMPARE(choosers.size(), i + 1);
      QTRY_COMPARE(QApplication::activeModalWidget(), nullptr);
    }
    QCOMPARE(choosers.at(0), choosers.at(1));
    QCOMPARE(Main().findChildren<QFileDialog*>().size(), 1);
  }

  void aCancelledChooserIsForgotten_data() {
    QTest::addColumn<bool>("chosen");
    QTest::newRow("after a choice") << true;
    QTest::newRow("before any choice") << false;
  }

  void aCancelledChooserIsForgotten() {
    QFETCH(bool, chosen);
    const QString base = Write("base7.dat", NumberedBase(2));
    QVERIFY(QDir().mkpath(PathOf("elsewhere")));
    const QString all = QStringLiteral("Все базы данных (*.dat) (*.dat)");
    struct Offered {
      QString folder, name, filter;
    };
    Offered offered;
    auto take = [&](QFileDialog* chooser) {
      offered = {QDir(chooser->directory()).absolutePath(), NameField(chooser)->text(),
                 ShownFilter(chooser)};
    };
    if (chosen) {
      boxes_->Then([&](QWidget* modal) {
        QFileDialog* chooser = AsChooser(modal);
        chooser->selectNameFilter(all);
        chooser->selectFile(base);
        NameField(chooser)->setText(base);
        static_cast<QDialog*>(chooser)->accept();
      });
      QTest::keyClick(&Main(), Qt::Key_F2);
      QTRY_COMPARE(Main().NumL->text(), QStringLiteral("1"));
      QTRY_COMPARE(QApplication::activeModalWidget(), nullptr);
    } else {
      boxes_->Then([&](QWidget* modal) {
        take(AsChooser(modal));
        QTest::keyClick(modal, Qt::Key_Escape);
      });
      QTest::keyClick(&Main(), Qt::Key_F2);
      QTRY_VERIFY(!offered.filter.isEmpty());
      QTRY_COMPARE(QApplication::activeModalWidget(), nullptr);
    }
    const Offered first = chosen
                              ? Offered{QFileInfo(base).absolutePath(), QStringLiteral("base7.dat"),
                                        QStringLiteral("Все базы данных (*.dat)")}
                              : offered;

    // Another folder, a typed name and the other filter, then Esc.
    boxes_->Then([&](QWidget* modal) {
      QFileDialog* chooser = AsChooser(modal);
      QLineEdit* name = NameField(chooser);
      chooser->setDirectory(PathOf("elsewhere"));
      QTRY_COMPARE(QDir(chooser->directory()).absolutePath(), PathOf("elsewhere"));
      name->selectAll();
      QTest::keyClicks(name, QStringLiteral("typed"));
      chooser->selectNameFilter(chooser->nameFilters().value(chosen ? 0 : 1));
      QTest::keyClick(name, Qt::Key_Escape);
    });
    ExpectActive(&Main());
    QTest::keyClick(&Main(), Qt::Key_F2);
    QTRY_COMPARE(QApplication::activeModalWidget(), nullptr);
    QTRY_COMPARE(boxes_->choosers_seen, 2);

    offered = {};
    boxes_->Then([&](QWidget* modal) {
      take(AsChooser(modal));
      QTest::keyClick(modal, Qt::Key_Escape);
    });
    ExpectActive(&Main());
    QTest::keyClick(&Main(), Qt::Key_F2);
    QTRY_VERIFY(!offered.filter.isEmpty());
    QCOMPARE(offered.folder, first.folder);
    QCOMPARE(offered.name, first.name);
    QCOMPARE(offered.filter, first.filter);
  }

  void aMinimisedModalWindowComesBackWhenTheUserTurnsToTheProgram_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("chooser");
    QTest::newRow("box over the main window") << "main" << false;
    QTest::newRow("box over the search window") << "search" << false;
    QTest::newRow("chooser over the main window") << "main" << true;
  }

  // What happens to the modal window and its owner is the window manager's (WindowManagers.h);
  // whatever it did, the user gets the modal window back: by itself while a window it blocks is
  // still on screen (a window manager may swallow every click on those), from the task list when
  // the whole program was minimised with it.
  void aMinimisedModalWindowComesBackWhenTheUserTurnsToTheProgram() {
    QFETCH(QString, window);
    QFETCH(bool, chooser);
    using Minimise = WindowManagerTraits::Minimise;
    const WindowManagerTraits& wm = ThisWindowManager();
    QVERIFY2(!wm.name.isEmpty(), qPrintable(x11::WindowManager()));
    const Minimise expected = chooser ? wm.chooser : wm.box;
    QWidget* blocked = StartIn(window);
    ExpectActive(blocked);
    const QRect frame = x11::FrameOnScreen(x11::WindowOf(blocked));
    const unsigned main = x11::WindowOf(&Main());
    bool done = false;
    boxes_->Then([&](QWidget* modal) {
      ExpectModalActive(modal);
      const unsigned id = x11::WindowOf(modal);
      if (expected == Minimise::Refused) {
        x11::Minimise(id);
        // Give the window manager the time it takes to minimise a window.
        QTest::qWait(300);
        QCOMPARE(x11::WmState(id), QStringLiteral("Normal"));
      } else {
        QVERIFY(MinimiseByWindowManager(id));
        // The search window is no window of the main window's own: the main window stays. Now
        // and then, on a loaded machine, KWin 6 minimised the box alone; then it comes back by
        // itself, as where the window manager always does that.
        if (expected == Minimise::WithOwner && window == QLatin1String("main") &&
            QTest::qWaitFor([main] { return x11::WmState(main) == QLatin1String("Iconic"); })) {
          QTest::qWait(500);
          // Asked to minimise a window a few milliseconds after it had shown it, KWin 6 now and
          // then showed it and its owner again at once, unasked; then the user has both back.
          // What the program must not do is bring the modal window back alone.
          if (!x11::IsOnScreen(main)) {
            QVERIFY(!x11::IsOnScreen(id));
            // A click on the task-bar entry.
            x11::Activate(main);
          }
        }
        QTRY_COMPARE(x11::WmState(id), QStringLiteral("Normal"));
      }
      ExpectModalActive(modal);
      QTRY_VERIFY(!modal->isMinimized());
      x11::PressKey(chooser ? "Escape" : "Return");
      QTRY_VERIFY(!modal->isVisible());
      done = true;
    });
    if (!chooser) {
      (window == "main" ? static_cast<QWidget*>(Main().Next) : Find().Button1)->setFocus();
    }
    x11::PressKey(chooser ? "F2" : "space");
    QTRY_VERIFY(done);
    QTRY_COMPARE(QApplication::activeModalWidget(), nullptr);
    boxes_->TakeTexts();
    // The program answers the next command. The window manager may still be growing the
    // restored window's frame on screen when it has already made it active.
    ExpectActive(blocked);
    QTRY_VERIFY(x11::IsOnScreen(x11::WindowOf(blocked)));
    QTRY_COMPARE(x11::FrameOnScreen(x11::WindowOf(blocked)), frame);
    QWidget* button = window == "main" ? static_cast<QWidget*>(Main().Next) : Find().Button1;
    ClickOn(button);
    QTRY_COMPARE(boxes_->boxes.size(), std::size_t{1});
    QCOMPARE(boxes_->stuck, 0);
  }

 private:
  // Opens `bytes` as a base through the chooser and shows the search window, as a person does:
  // F2, the name and Enter, then a click on the find button once the chooser is gone.
  void OpenAndShowFind(const std::string& bytes) {
    const QString base = Write("base.dat", bytes);
    boxes_->Then([this, base](QWidget* chooser) {
      ExpectModalActive(chooser);
      ChooseByEnter(chooser, base);
    });
    x11::PressKey("F2");
    QTRY_COMPARE(Main().NumL->text(), QStringLiteral("1"));
    ExpectActive(&Main());
    ClickOn(Main().FindBtn);
    QTRY_VERIFY(Find().isVisible());
    ExpectActive(&Find());
  }
  // Types `path` into the chooser's name field and presses a real Enter.
  void ChooseByEnter(QWidget* chooser, const QString& path) {
    AsChooser(chooser)->selectFile(path);
    NameField(chooser)->setText(path);
    x11::PressKey("Return");
  }
  // Shows a message box with `text` once the test has returned to the event loop.
  void ShowLater(const QString& text) {
    QMetaObject::invokeMethod(
        &Main(), [this, text] { Main().ShowMessage(text.toStdString()); }, Qt::QueuedConnection);
  }
};

WINDOW_TEST(ModalWindowTest)
#include "ModalWindowTest.moc"
