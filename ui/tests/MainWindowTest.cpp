/*
 * Drives the main window with simulated clicks, keys and pointer moves, then compares what its
 * fields, caption labels, status line and menus show. Each test function, and each row of a
 * data-driven one, gets a freshly started program that is stopped again afterwards. Modal windows
 * are handled through boxes_, whose watcher polls on a timer, so a test queues its answer before
 * the action that opens the window. With nothing queued, the watcher presses Escape on a chooser
 * and Return on any other modal window. The watcher also records the message boxes it meets, and
 * their texts stay there until TakeTexts empties the record.
 */
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFontInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeDatabase>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QToolTip>
#include <QTreeView>
#include <memory>

#include "testing/Bases.h"
#include "ui/Boxes.h"
#include "ui/Look.h"
#include "ui/tests/TestMacros.h"
#include "ui/tests/WindowFixture.h"
#include "ui/tests/WindowTests.h"

using questions::testkit::NumberedBase;
using questions::testkit::TempDir;
using questions::testkit::WriteFile;

namespace {

// "Вопрос <n>", the question of record n of a NumberedBase.
QString QuestionOf(int n) {
  return QStringLiteral("Вопрос %1").arg(n);
}

}  // namespace

// QObject has to be the first base class, because moc requires it.
class MainWindowTest : public QObject, private WindowFixture {
  Q_OBJECT

 private Q_SLOTS:
  // Qt Test calls this before each test function and each data row; if the check fails, the test
  // body is not run.
  void init() { QVERIFY(StartProgram()); }
  void cleanup() { StopProgram(); }

  // The state before any file is opened: number 0, a red notice in place of the file name, empty
  // fields, and the focus in the question field.
  void startState() {
    QCOMPARE(Main().windowTitle(), QStringLiteral("Программа просмотра вопросов игры \"Тиверон\""));
    QCOMPARE(Main().NumL->text(), QStringLiteral("0"));
    QCOMPARE(Main().Label3->text(), QStringLiteral("Файл не открыт!"));
    QCOMPARE(Main().Label3->palette().color(QPalette::WindowText), look::Red);
    for (QLineEdit* edit : {Main().Question, Main().VariantA, Main().VariantB, Main().VariantC,
                            Main().VariantD, Main().Answer1}) {
      QVERIFY(edit->text().isEmpty());
    }
    QCOMPARE(Main().ShowAnswers->text(), QStringLiteral("Ответ"));
    QCOMPARE(Main().StatusText(), QString());
    QCOMPARE(QApplication::focusWidget(), Main().Question);
    // The search window and the About window are made when first shown.
    QCOMPARE(Existing<TFFind>(), 0);
    QCOMPARE(Existing<TForm2>(), 0);
  }

  // The menu bar's height depends on the style and font, so it is measured and not written as a
  // number. Everything below it adds up to 218 pixels. Equal minimum and maximum sizes are what
  // keep the user from resizing the window.
  void frameIsFixedWithoutMaximise() {
    const int menu = Main().menuBar()->height();
    QCOMPARE(Main().size(), QSize(539, menu + 218));
    QCOMPARE(Main().minimumSize(), Main().maximumSize());
    QVERIFY(!(Main().windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(Main().windowFlags() & Qt::WindowMinimizeButtonHint);
    // The status line ends exactly at the bottom edge of the window: 195 + 23 = 218 below the menu
    // bar.
    QCOMPARE(Main().StatusLine->geometry(), QRect(0, menu + 195, 539, 23));
  }

  // QWidget::geometry() is relative to the parent, and these rectangles carry no menu height,
  // unlike the status line's in the test above. Moving a control to another parent would change
  // its numbers here even if it looked the same on screen.
  void controlsStandWhereTheyBelong_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::newRow("Question") << "Question" << QRect(8, 40, 521, 21);
    QTest::newRow("VariantA") << "VariantA" << QRect(24, 72, 217, 21);
    QTest::newRow("VariantD") << "VariantD" << QRect(264, 112, 217, 21);
    QTest::newRow("Answer1") << "Answer1" << QRect(496, 72, 33, 45);
    QTest::newRow("ShowAnswers") << "ShowAnswers" << QRect(496, 120, 33, 17);
    QTest::newRow("ToB") << "ToB" << QRect(88, 144, 41, 41);
    QTest::newRow("Prev") << "Prev" << QRect(136, 144, 73, 41);
    QTest::newRow("FindBtn") << "FindBtn" << QRect(216, 144, 73, 41);
    QTest::newRow("Next") << "Next" << QRect(296, 144, 65, 41);
    QTest::newRow("BitBtn1") << "BitBtn1" << QRect(368, 144, 41, 41);
    QTest::newRow("NumL") << "NumL" << QRect(80, 16, 41, 21);
  }

  void controlsStandWhereTheyBelong() {
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QWidget* control = MainControl(name);
    // QVERIFY returns from the function when it fails, so a wrong name in a row ends the row here
    // and the null pointer is never dereferenced.
    QVERIFY(control != nullptr);
    QCOMPARE(control->geometry(), geometry);
  }

  // QFontInfo tells which font was really picked, while QFont repeats what was asked for. Two
  // families are accepted in each case, since the result depends on the fonts installed on the
  // machine.
  void fontsAreInstalledNearestFamilies() {
    const QFontInfo window(Main().font());
    QCOMPARE(window.pixelSize(), 11);
    QVERIFY2(window.family() == "Liberation Sans" || window.family() == "MS Sans Serif",
             qPrintable(window.family()));
    QCOMPARE(QFontInfo(Main().Answer1->font()).pixelSize(), 32);
    const QFontInfo serif(Main().ShowAnswers->font());
    QVERIFY2(serif.family() == "Liberation Serif" || serif.family() == "MS Serif",
             qPrintable(serif.family()));
    // The status line speaks in the system's own font, none of it taken from the window's.
    const auto* status = Main().StatusLine->findChild<QLabel*>();
    QVERIFY(status != nullptr);
    // The key joins all attributes of a font, so one inherited size or weight would already make
    // the two differ.
    QCOMPARE(status->font().key(), QApplication::font(Main().StatusLine).key());
  }

  // The first control stands again at the end of the list, so the last step checks that Tab wraps
  // around: 14 entries make 13 key presses. The list must follow the real order exactly, as each
  // step starts from where the one before left the focus.
  void tabOrderRunsThroughTheControls() {
    const QList<QWidget*> order = {
        Main().Question, Main().VariantA,    Main().VariantC, Main().VariantB, Main().VariantD,
        Main().Answer1,  Main().ShowAnswers, Main().Next,     Main().Prev,     Main().FindBtn,
        Main().NumL,     Main().ToB,         Main().BitBtn1,  Main().Question};
    for (qsizetype i = 0; i + 1 < order.size(); ++i) {
      QCOMPARE(QApplication::focusWidget(), order[i]);
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      // The wait doubles as a guard for the next key press, which goes to whichever widget has the
      // focus at that moment.
      QTRY_COMPARE(QApplication::focusWidget(), order[i + 1]);
    }
  }

  void opensThroughTheChooserAndBrowses() {
    const QString path = Write("base1.dat", NumberedBase(4, 100));
    OpenByChooser(path);
    QTRY_COMPARE(Main().NumL->text(), QStringLiteral("1"));
    QCOMPARE(boxes_->choosers_seen, 1);
    QCOMPARE(Main().Label3->text(), "Файл - " + path);
    QCOMPARE(Main().Label3->palette().color(QPalette::WindowText), QColor(Qt::black));
    QCOMPARE(Main().Question->text(), QuestionOf(1));
    // The text keeps its padding: the 2 characters of "B1" and 18 spaces make the 20 of a variant
    // field. A program that trimmed the field would fail here.
    QCOMPARE(Main().VariantB->text(), QStringLiteral("B1") + QString(18, u' '));

    QTest::mouseClick(Main().Next, Qt::LeftButton);
    QCOMPARE(Main().NumL->text(), QStringLiteral("2"));
    // With four records this walks over both ends: to the last one (4), Next wraps to 1, Prev
    // wraps back to 4, and the button for the beginning returns to 1.
    QTest::mouseClick(Main().BitBtn1, Qt::LeftButton);
    QCOMPARE(Main().Question->text(), QuestionOf(4));
    QTest::mouseClick(Main().Next, Qt::LeftButton);
    QCOMPARE(Main().NumL->text(), QStringLiteral("1"));
    QTest::mouseClick(Main().Prev, Qt::LeftButton);
    QCOMPARE(Main().NumL->text(), QStringLiteral("4"));
    QTest::mouseClick(Main().ToB, Qt::LeftButton);
    QCOMPARE(Main().NumL->text(), QStringLiteral("1"));
    // From the keyboard: Space and Enter on a focused button.
    Main().Next->setFocus();
    QTest::keyClick(Main().Next, Qt::Key_Space);
    QCOMPARE(Main().NumL->text(), QStringLiteral("2"));
    QTest::keyClick(Main().Next, Qt::Key_Return);
    QCOMPARE(Main().NumL->text(), QStringLiteral("3"));
    QTest::keyClick(Main().Next, Qt::Key_Enter);
    QCOMPARE(Main().NumL->text(), QStringLiteral("4"));
    // None of the moves, the wraps included, raised a message box.
    QVERIFY(boxes_->TakeTexts().isEmpty());

    // The chooser offers the chosen file again.
    boxes_->Then([&](QWidget* modal) {
      // A failed check inside an answer leaves the lambda alone, not the test function. Escape is
      // then not sent, and the watcher closes the window itself once it has been open for more
      // than 5 seconds.
      QFileDialog* chooser = AsChooser(modal);
      QVERIFY(chooser != nullptr);
      QCOMPARE(chooser->selectedFiles().value(0), path);
      QCOMPARE(chooser->nameFilters().size(), 2);
      QTest::keyClick(modal, Qt::Key_Escape);
    });
    PressShortcut(&Main(), Qt::Key_F2);
    // The watcher's count is not reset between commands, so the chooser that opened the file is 1
    // and this one is 2.
    QTRY_COMPARE(boxes_->choosers_seen, 2);
    // cancel changes nothing
    QCOMPARE(Main().NumL->text(), QStringLiteral("4"));
  }

  void chooserOffersTheTwoFilters() {
    boxes_->Then([](QWidget* modal) {
      QFileDialog* chooser = AsChooser(modal);
      QVERIFY(chooser != nullptr);
      // This is the object name of a child in Qt's own file dialog. A native dialog of the desktop
      // would have no such child, so these tests depend on the widget version being used. The same
      // holds for "treeView" further down.
      auto* types = chooser->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
      QVERIFY(types != nullptr);
      QCOMPARE(types->count(), 2);
      QCOMPARE(types->itemText(0), QStringLiteral("Файл базы данных вопросов"));
      QCOMPARE(types->itemText(1), QStringLiteral("Все базы данных (*.dat)"));
      QCOMPARE(types->currentIndex(), 0);
      QTest::keyClick(modal, Qt::Key_Escape);
    });
    QTest::keyClick(&Main(), Qt::Key_F2);
    QTRY_COMPARE(boxes_->choosers_seen, 1);
  }

  // Each column of the chooser's list shows what it holds whole, its caption too, and all four
  // fit side by side at the chooser's first size.
  void chooserShowsItsColumnsWhole() {
    // The entries differ on purpose: a small and a large base, a short and a long Cyrillic name,
    // and a folder. Each column thus has to fit contents of different widths.
    Write("base1.dat", NumberedBase(40));
    Write("Вопросы финала.dat", NumberedBase(3000));
    Write("notes.txt", "plain text\n");
    QVERIFY(QDir().mkpath(PathOf("Старые базы")));
    // Every shortfall is collected and reported together after the chooser has closed, so one run
    // names all the columns and cells that are too narrow.
    QStringList cut;
    int rows = 0;
    boxes_->Then([&](QWidget* modal) {
      QFileDialog* chooser = AsChooser(modal);
      chooser->setDirectory(QString::fromStdString(dir_->path().string()));
      // The second filter is the one for *.dat, which hides notes.txt and leaves the three rows
      // expected below.
      chooser->selectNameFilter(chooser->nameFilters().value(1));
      auto* view = chooser->findChild<QTreeView*>(QStringLiteral("treeView"));
      QVERIFY(view != nullptr);
      QVERIFY(view->isVisible());
      // The folder and its two bases; the text file is not listed.
      QTRY_COMPARE(view->model()->rowCount(view->rootIndex()), 3);
      // The file model fills in its details in the background. Column 2 holds the type, and
      // waiting until it has text in each row avoids measuring cells that are still empty.
      for (int row = 0; row < 3; ++row) {
        QTRY_VERIFY(!view->model()->index(row, 2, view->rootIndex()).data().toString().isEmpty());
      }
      QHeaderView* header = view->header();
      // Section and viewport widths mean something only once the window has been laid out and
      // shown.
      QVERIFY(QTest::qWaitForWindowExposed(chooser));
      int total = 0;
      for (int column = 0; column < header->count(); ++column) {
        const int width = header->sectionSize(column);
        total += width;
        const QString caption = view->model()->headerData(column, Qt::Horizontal).toString();
        // The hint is the width the caption itself needs, which may be more than any cell below it
        // needs.
        if (header->sectionSizeHint(column) > width) {
          cut << caption;
        }
        for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row) {
          const QModelIndex index = view->model()->index(row, column, view->rootIndex());
          // What the view's delegate needs to draw the cell whole.
          QStyleOptionViewItem option;
          option.initFrom(view);
          const int icon = view->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, view);
          // A view without an icon size of its own draws icons at the style's small size. The same
          // fallback is used here, because the icon is part of the width that the delegate asks
          // for.
          option.decorationSize = view->iconSize().isValid() ? view->iconSize() : QSize(icon, icon);
          const int needed = view->itemDelegate()->sizeHint(option, index).width();
          // Despite its name this counts cells: three rows in four columns give 12.
          ++rows;
          if (needed > width) {
            cut << index.data().toString() + QStringLiteral(" (%1 > %2)").arg(needed).arg(width);
          }
        }
      }
      // If the sections together are wider than the viewport, the list has to be scrolled
      // sideways, even when each column is wide enough by itself.
      if (total > view->viewport()->width()) {
        cut << QStringLiteral("all columns: %1 > %2").arg(total).arg(view->viewport()->width());
      }
      QTest::keyClick(modal, Qt::Key_Escape);
    });
    QTest::keyClick(&Main(), Qt::Key_F2);
    QTRY_COMPARE(boxes_->choosers_seen, 1);
    // An empty list of faults would also be the result of measuring nothing, so at least one cell
    // must have been looked at.
    QTRY_VERIFY(rows > 0);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
  }

  // Where the desktop knows the bases' type, the chooser's type column names it as the program
  // speaks, in Russian, whatever the locale. packaging.ChooserNamesTheBasesTypeInRussian runs this
  // under the C locale with the type built from packaging/.
  void chooserNamesTheBasesTypeInRussian() {
    // The type is known to Qt only where the desktop's MIME database has it, so its absence is a
    // skip and not a failure.
    if (!QMimeDatabase().mimeTypeForName(QStringLiteral("application/x-tiveron-base")).isValid()) {
      QSKIP("the bases' type is not installed here");
    }
    Write("base1.dat", NumberedBase(2));
    QString type;
    boxes_->Then([&](QWidget* modal) {
      QFileDialog* chooser = AsChooser(modal);
      chooser->setDirectory(QString::fromStdString(dir_->path().string()));
      auto* view = chooser->findChild<QTreeView*>(QStringLiteral("treeView"));
      QVERIFY(view != nullptr);
      QTRY_COMPARE(view->model()->rowCount(view->rootIndex()), 1);
      const QModelIndex cell = view->model()->index(0, 2, view->rootIndex());
      QTRY_VERIFY(!cell.data().toString().isEmpty());
      // The text is copied out and compared after Escape, so that a wrong name does not leave the
      // chooser open.
      type = cell.data().toString();
      QTest::keyClick(modal, Qt::Key_Escape);
    });
    QTest::keyClick(&Main(), Qt::Key_F2);
    QTRY_COMPARE(boxes_->choosers_seen, 1);
    QCOMPARE(type, QStringLiteral("База вопросов «Тиверон»"));
  }

  // The switch is a mode that outlasts a move to another record: while it is on, Next replaces
  // answer A of record 1 with B of record 2. Turning it off clears the field, and the button's
  // caption names what the next click will do.
  void answerSwitch() {
    OpenByChooser(Write("base.dat", NumberedBase(3)));
    QTRY_COMPARE(Main().NumL->text(), QStringLiteral("1"));
    QTest::mouseClick(Main().ShowAnswers, Qt::LeftButton);
    QCOMPARE(Main().ShowAnswers->text(), QStringLiteral("Убрать"));
    QCOMPARE(Main().Answer1->text(), QStringLiteral("A"));
    QTest::mouseClick(Main().Next, Qt::LeftButton);
    QCOMPARE(Main().Answer1->text(), QStringLiteral("B"));
    QTest::mouseClick(Main().ShowAnswers, Qt::LeftButton);
    QCOMPARE(Main().ShowAnswers->text(), QStringLiteral("Ответ"));
    QCOMPARE(Main().Answer1->text(), QString());
    QTest::keyClicks(Main().Answer1, QStringLiteral("Z"));
    // the field accepts typing
    QCOMPARE(Main().Answer1->text(), QStringLiteral("Z"));
  }

  void aMissingFileEndsInTheErrorBoxAndTheProgramGoesOn() {
    // A chooser that remembers a chosen file may put its name back while loading the folder, so
    // the missing name goes first.
    OpenByChooser(PathOf("missing.dat"));
    // The watcher records a box before it presses Return on it, so the box may still be on the
    // screen when this wait ends.
    QTRY_COMPARE(boxes_->boxes.size(), std::size_t{1});
    const ModalWatcher::Box box = boxes_->boxes.front();
    QCOMPARE(box.title, QStringLiteral("Просмотр вопросов \"Тиверон\""));
    QCOMPARE(box.text, QStringLiteral("File not found."));
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.buttons, QStringList{"OK"});
    // Emptied here so that the list compared after the click on Next holds that click's message
    // alone.
    boxes_->TakeTexts();
    // While the box is open it blocks input to the main window, and the click on Next below would
    // be lost.
    QTRY_COMPARE(QApplication::activeModalWidget(), nullptr);
    // A failed opening leaves the caption and the number as they were at the start, and later the
    // program still opens a good file.
    QCOMPARE(Main().Label3->text(), QStringLiteral("Файл не открыт!"));
    QCOMPARE(Main().NumL->text(), QStringLiteral("0"));
    QTest::mouseClick(Main().Next, Qt::LeftButton);
    // There is no wait because the click does not return until its message box has been recorded
    // and answered.
    QCOMPARE(boxes_->TakeTexts(), QStringList{"Не открыт файл!!! Сначала откройте файл (F2)"});
    OpenByChooser(Write("good.dat", NumberedBase(2)));
    QTRY_COMPARE(Main().NumL->text(), QStringLiteral("1"));
  }

  // Contrast with the box for a missing file: the title and the single OK button are the same, but
  // this message has no icon. The first box is closed by the watcher's default Return, the second
  // by the queued Escape.
  void messageBoxLooksAsItShould() {
    QTest::mouseClick(Main().ToB, Qt::LeftButton);
    QCOMPARE(boxes_->boxes.size(), std::size_t{1});
    const ModalWatcher::Box box = boxes_->boxes.front();
    QCOMPARE(box.title, QStringLiteral("Просмотр вопросов \"Тиверон\""));
    QCOMPARE(box.text, QStringLiteral("Не открыт файл!!! Сначала откройте файл (F2)"));
    QCOMPARE(box.icon, QMessageBox::NoIcon);
    QCOMPARE(box.buttons, QStringList{"OK"});
    // Esc closes it as well, and the shortcuts do nothing while it is open.
    boxes_->Then([this](QWidget* modal) {
      // One key goes to the box and the other to the blocked main window, so both routes to a
      // shortcut are tried before the box closes.
      QTest::keyClick(modal, Qt::Key_F2);
      QTest::keyClick(&Main(), Qt::Key_F1);
      QTest::keyClick(modal, Qt::Key_Escape);
    });
    QTest::mouseClick(Main().ToB, Qt::LeftButton);
    QCOMPARE(boxes_->choosers_seen, 0);
    QVERIFY(!About().isVisible());
  }

  // The rows divide by the code of the last character. Those above the period's own 46 gain a
  // period: "d" is 100, "3" is 51 and "?" is 63. Those at or below it stay as they are: "." is 46,
  // "-" is 45, ")" is 41 and "!" is 33. Empty text stays empty.
  void periodRule_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letter") << "File not found"
                            << "File not found.";
    QTest::newRow("digit") << "I/O error 103"
                           << "I/O error 103.";
    QTest::newRow("question mark") << "why?"
                                   << "why?.";
    QTest::newRow("period") << "done."
                            << "done.";
    QTest::newRow("exclamation") << "done!"
                                 << "done!";
    QTest::newRow("parenthesis") << "(x)"
                                 << "(x)";
    QTest::newRow("hyphen") << "x -"
                            << "x -";
    QTest::newRow("empty") << ""
                           << "";
  }

  void periodRule() {
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(WithPeriod(text), shown);
  }

  // An empty hint means that pointing at the control must clear the status line, not leave the
  // previous hint standing. The plain char literals become QString values because the columns are
  // declared so, and Qt Test reads them as UTF-8.
  void statusLineShowsTheHintUnderThePointer_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("hint");
    QTest::newRow("Next") << "Next"
                          << "Следующий вопрос";
    QTest::newRow("Prev") << "Prev"
                          << "Предыдущий вопрос";
    QTest::newRow("ToB") << "ToB"
                         << "В начало файла";
    QTest::newRow("BitBtn1") << "BitBtn1"
                             << "В конец файла";
    QTest::newRow("ShowAnswers") << "ShowAnswers"
                                 << "Показывать правильные ответы на вопросы";
    QTest::newRow("FindBtn has none") << "FindBtn"
                                      << "";
    QTest::newRow("a label has none") << "Label1"
                                      << "";
    QTest::newRow("an edit has none") << "Question"
                                      << "";
  }

  void statusLineShowsTheHintUnderThePointer() {
    QFETCH(QString, control);
    QFETCH(QString, hint);
    QWidget* widget = MainControl(control);
    QVERIFY(widget != nullptr);
    // From a control with a hint, so that an empty one is a change.
    PointAt(Main().Next);
    QTRY_COMPARE(Main().StatusText(), QStringLiteral("Следующий вопрос"));
    PointAt(widget);
    QTRY_COMPARE(Main().StatusText(), hint);
  }

  // The hint in the status line proves that the pointer did arrive over the button; without that,
  // a missing tooltip would prove nothing.
  void noTooltipOnTheMainWindow() {
    PointAt(Main().Next);
    QTRY_COMPARE(Main().StatusText(), QStringLiteral("Следующий вопрос"));
    QTest::qWait(1500);  // longer than a tooltip takes to show
    QVERIFY(!QToolTip::isVisible());
  }

  void statusLineShowsTheHighlightedMenuItem() {
    // Starting with a button's hint on display makes the empty text of the top-level menu a
    // visible change.
    PointAt(Main().Next);
    QTRY_COMPARE(Main().StatusText(), QStringLiteral("Следующий вопрос"));
    // The menu is reached through the action, whose associated objects are the widgets it was
    // added to; the first is expected to be the menu itself, and the cast gives null if it is not.
    QMenu* file_menu = Main().FileOpenItem->associatedObjects().isEmpty()
                           ? nullptr
                           : qobject_cast<QMenu*>(Main().FileOpenItem->associatedObjects().first());
    QVERIFY(file_menu != nullptr);
    // Making a menu bar entry active opens its popup, just as moving there by keyboard does. The
    // popup starts with no item highlighted, so the first Down lands on the first item.
    Main().menuBar()->setActiveAction(Main().menuBar()->actions().first());
    QTRY_VERIFY(file_menu->isVisible());
    // the top-level menu has no hint
    QTRY_COMPARE(Main().StatusText(), QString());
    QTest::keyClick(file_menu, Qt::Key_Down);
    QTRY_COMPARE(file_menu->activeAction(), Main().FileOpenItem);
    QTRY_COMPARE(Main().StatusText(), QStringLiteral("Открыть файл вопросов"));
    QTest::keyClick(file_menu, Qt::Key_Down);
    QTRY_COMPARE(Main().StatusText(), QStringLiteral("Выход из программы"));
    // Two presses are needed: the first closes the popup, the second takes the menu bar out of
    // keyboard navigation.
    QTest::keyClick(file_menu, Qt::Key_Escape);
    QTest::keyClick(Main().menuBar(), Qt::Key_Escape);
    QTRY_VERIFY(!file_menu->isVisible());
    // After the menu has closed, the line must follow the pointer again and not keep the last
    // item's hint.
    PointAt(Main().Label3);
    QTRY_COMPARE(Main().StatusText(), QString());
  }

  // The ampersand stands before the letter that works with Alt, so moving it changes the keyboard
  // access even though the visible text stays the same.
  void menuShowsItsShortcuts() {
    QCOMPARE(Main().FileOpenItem->shortcut(), QKeySequence(Qt::Key_F2));
    QCOMPARE(Main().FileExitItem->shortcut(), QKeySequence(Qt::Key_F10));
    QCOMPARE(Main().HelpAboutItem->shortcut(), QKeySequence(Qt::Key_F1));
    QCOMPARE(Main().FileOpenItem->text(), QStringLiteral("&Открыть"));
    QCOMPARE(Main().FileExitItem->text(), QStringLiteral("В&ыход"));
    QCOMPARE(Main().HelpAboutItem->text(), QStringLiteral("&О программе"));
    const QList<QAction*> menus = Main().menuBar()->actions();
    QCOMPARE(menus.size(), 2);
    QCOMPARE(menus[0]->text(), QStringLiteral("&Файл"));
    QCOMPARE(menus[1]->text(), QStringLiteral("&Помощь"));
  }

  // The key is pressed in the About window while a file is open and the search window has been
  // called up too. Ending must still hide the main window and close the file, without a message
  // box on the way.
  void f10EndsTheProgramWhateverIsShown() {
    OpenByChooser(Write("base.dat", NumberedBase(2)));
    QTRY_COMPARE(Main().NumL->text(), QStringLiteral("1"));
    QTest::mouseClick(Main().FindBtn, Qt::LeftButton);
    PressShortcut(&Main(), Qt::Key_F1);
    QTRY_VERIFY(About().isVisible());
    PressShortcut(&About(), Qt::Key_F10);
    QTRY_VERIFY(!Main().isVisible());
    QVERIFY(!Main().Viewer().FileIsOpen());
    // no question to the user
    QVERIFY(boxes_->TakeTexts().isEmpty());
  }

  // The label must not interpret the name. Tags and entities appear as typed, and a line feed is
  // replaced by the single visible symbol U+240A, so that the caption keeps to one line.
  void aFileNameIsShownLiterallyOnOneLine_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shown");
    QTest::newRow("markup") << "<b>x.dat"
                            << "<b>x.dat";
    QTest::newRow("coloured markup") << "<font color=red>x.dat"
                                     << "<font color=red>x.dat";
    QTest::newRow("line break") << "a\nb.dat"
                                << "a\u240Ab.dat";
    QTest::newRow("entity") << "&amp;.dat"
                            << "&amp;.dat";
    QTest::newRow("Cyrillic") << "Вопросы Тиверона.dat"
                              << "Вопросы Тиверона.dat";
    // 251 letters and the 4 characters of ".dat" make 255, one byte each.
    const QString longest = QString(251, u'n') + ".dat";  // the longest name a folder can hold
    QTest::newRow("longest name") << longest << longest;
  }

  void aFileNameIsShownLiterallyOnOneLine() {
    QFETCH(QString, name);
    QFETCH(QString, shown);
    // The file is created under its real name, line feed included; the replaced form is used just
    // for the expected caption.
    const QString path = Write(name, NumberedBase(1));
    OpenByChooser(path);
    QTRY_COMPARE(Main().NumL->text(), QStringLiteral("1"));
    QCOMPARE(Main().Label3->text(), "Файл - " + PathOf(shown));
    // With Qt's automatic format, a text that looks like markup could be rendered as rich text and
    // lose its tags.
    QCOMPARE(Main().Label3->textFormat(), Qt::PlainText);
    QVERIFY(!Main().Label3->text().contains(u'\n'));
  }

  void recordTextsAreDecodedWithZeroBytesKeptAsTheSpacesShown() {
    // The question is given as Windows-1251 bytes, here for "Абв ё". The variant is built with an
    // explicit length of 3, because a string made from the literal alone would end at the zero
    // byte.
    questions::RecordSpec spec{"\xC0\xE1\xE2 \xB8", {std::string("a\0b", 3)}, 1, '\0'};
    OpenByChooser(Write("zero.dat", questions::EncodeRecord(spec)));
    QTRY_COMPARE(Main().NumL->text(), QStringLiteral("1"));
    // filled with zero bytes, nothing trimmed: the field shows each as a space
    QCOMPARE(Main().Question->text(), QStringLiteral("Абв ё") + QString(95, u' '));
    // 3 characters and 17 fillers make 20, as 5 and 95 make the 100 of the question. The zero byte
    // inside the text turns into a space just like the filler does.
    QCOMPARE(Main().VariantA->text(), QStringLiteral("a b") + QString(17, u' '));
  }

  // The last two rows have no fixed name: a button is announced by its current caption and a label
  // by its current text.
  void accessibleNamesInRussian_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    QTest::newRow("Question") << "Question"
                              << "Вопрос";
    QTest::newRow("VariantC") << "VariantC"
                              << "Вариант C";
    QTest::newRow("NumL") << "NumL"
                          << "Номер вопроса";
    QTest::newRow("ToB") << "ToB"
                         << "В начало файла";
    QTest::newRow("FindBtn") << "FindBtn"
                             << "Поиск вопросов";
    QTest::newRow("ShowAnswers follows its caption") << "ShowAnswers"
                                                     << "Ответ";
    QTest::newRow("Label3 is its text") << "Label3"
                                        << "Файл не открыт!";
  }

  void accessibleNamesInRussian() {
    QFETCH(QString, control);
    QFETCH(QString, name);
    QWidget* widget = MainControl(control);
    QVERIFY(widget != nullptr);
    // The interface belongs to Qt's accessibility cache, so the test must not delete it.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    QVERIFY(accessible != nullptr);
    QCOMPARE(accessible->text(QAccessible::Name), name);
  }

  // A name set once on the button would still say "Ответ" after the click. The same is checked for
  // the label in the status line, whose name must be the hint it shows at the moment.
  void accessibleNameFollowsTheCaption() {
    QTest::mouseClick(Main().ShowAnswers, Qt::LeftButton);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(Main().ShowAnswers);
    QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Убрать"));
    PointAt(Main().Next);
    QTRY_COMPARE(Main().StatusText(), QStringLiteral("Следующий вопрос"));
    QList<QLabel*> labels = Main().StatusLine->findChildren<QLabel*>();
    QVERIFY(!labels.isEmpty());
    QCOMPARE(QAccessible::queryAccessibleInterface(labels.first())->text(QAccessible::Name),
             QStringLiteral("Следующий вопрос"));
  }
};

// The class with Q_OBJECT is defined in this source file and not in a header, so its moc output
// has to be included after it, or the program will not link.
WINDOW_TEST(MainWindowTest)
#include "MainWindowTest.moc"
