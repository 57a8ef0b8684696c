/*
 * Checks the search window through real clicks and keys: where and when it appears, what state it
 * keeps, how it searches by text and by number, and how it works along with the main window. Most
 * tests begin with ShowFind, and those that need questions call Open first. Search results are
 * read from the main window, whose number label shows the question reached, and refusals from the
 * texts of the message boxes. Taking those texts empties the list, so each check sees only what
 * came after the one before. Window positions come from the window manager and arrive late, hence
 * the many waiting checks.
 */
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolTip>
#include <memory>

#include "questions/QuestionFile.h"
#include "testing/Bases.h"
#include "ui/desktop/Desktop.h"
#include "ui/tests/TestMacros.h"
#include "ui/tests/WindowFixture.h"
#include "ui/tests/WindowTests.h"
#include "ui/tests/X11.h"

using questions::EncodeRecord;
using questions::RecordSpec;
using questions::testkit::NumberedBase;

class FindWindowTest : public QObject, private WindowFixture {
  Q_OBJECT

 private:
  // Waits until question 1 is on display, so that the searches which follow start from a known
  // place.
  void Open(const std::string& bytes) {
    OpenByChooser(Write("base.dat", bytes));
    QTRY_COMPARE(Main().NumL->text(), QStringLiteral("1"));
  }
  // Shows the search window by the find button; returns once it is active at its place.
  void ShowFind() {
    // The click toggles the window, so this helper must be called only while it is hidden. Being
    // active does not yet mean being placed, which is why the corner is waited for separately.
    QTest::mouseClick(Main().FindBtn, Qt::LeftButton);
    QVERIFY(QTest::qWaitForWindowActive(&Find()));
    QTRY_COMPARE(FindCorner(), BelowMain());
    QVERIFY(KnowsItsPlace(Find()));
  }
  // Replaces the whole text, so nothing of an earlier search is left in it. The mode, by text or
  // by number, stays as the check boxes were last set.
  void Search(const QString& text) {
    Find().F->setText(text);
    QTest::mouseClick(Find().Button1, Qt::LeftButton);
  }

 private Q_SLOTS:
  void init() { QVERIFY(StartProgram()); }
  void cleanup() { StopProgram(); }

  void firstShowIsBelowTheMainWindowWithItsStartState() {
    // Made when first shown, not before.
    QCOMPARE(Existing<TFFind>(), 0);
    ShowFind();
    QCOMPARE(Existing<TFFind>(), 1);
    QCOMPARE(Find().windowTitle(), QStringLiteral("Поиск вопросов"));
    QCOMPARE(Find().size(), QSize(540, 66));
    QCOMPARE(QApplication::focusWidget(), Find().F);
    QVERIFY(Find().F->text().isEmpty());
    QVERIFY(Find().FinQ->isChecked());
    QVERIFY(!Find().FinV->isChecked());
    QVERIFY(!Find().CheckBox2->isChecked());
    QVERIFY(Find().windowFlags() & Qt::Tool);
    QVERIFY(
        !(Find().windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
  }

  void findButtonTogglesAndPlacesItAnewEachTime() {
    ShowFind();
    QTest::mouseClick(Main().FindBtn, Qt::LeftButton);
    QTRY_VERIFY(!Find().isVisible());
    // Where the window manager has the main window: Qt's idea of a moved window is ahead of it.
    const auto main_corner = [this] {
      return x11::DrawnFrameOnScreen(x11::WindowOf(&Main())).topLeft();
    };
    const QPoint before = main_corner();
    const QPoint step(60, 40);
    Main().move(Main().pos() + step);
    // The new place of the search window is worked out from the main window's, so the move has to
    // be complete before the button is pressed again.
    QTRY_COMPARE(main_corner(), before + step);
    ShowFind();
    // The same window again, not a new one.
    QCOMPARE(Existing<TFFind>(), 1);
    // A move of the main window while it is shown leaves it where it is.
    const QPoint placed = FindCorner();
    Main().move(Main().pos() - step);
    QTRY_COMPARE(main_corner(), before);
    // A window that wrongly followed would do so a little later; comparing at once would pass
    // before it had moved.
    QTest::qWait(200);
    QCOMPARE(FindCorner(), placed);
  }

  void minimisingBeforeTheOthersAreMadeMakesNone() {
    // As the window manager's button and the task bar do it: a window manager that keeps a
    // minimised window mapped (mutter, muffin) takes no map request as a restore.
    const unsigned main = x11::WindowOf(&Main());
    // Neither the search window nor TForm2 exists yet, and minimising and restoring must not
    // create them just to hide or show them.
    QVERIFY(MinimiseByWindowManager(main));
    x11::Activate(main);
    QTRY_COMPARE(x11::WmState(main), QStringLiteral("Normal"));
    QTRY_COMPARE(QApplication::activeWindow(), &Main());
    QCOMPARE(Existing<TFFind>(), 0);
    QCOMPARE(Existing<TForm2>(), 0);
    // Only the search window made: minimising takes it along alone.
    ShowFind();
    QVERIFY(MinimiseByWindowManager(main));
    QTRY_VERIFY(!desktop::IsOnShow(Find()));
    // as the task bar restores it
    x11::Activate(main);
    QTRY_VERIFY(desktop::IsOnShow(Find()));
    QCOMPARE(Existing<TForm2>(), 0);
  }

  void closingOnlyHidesAndKeepsTheState() {
    ShowFind();
    QTest::keyClicks(Find().F, QStringLiteral("cat"));
    // FinV has to be clicked before CheckBox2, because ticking CheckBox2 disables it and a
    // disabled box takes no click.
    QTest::mouseClick(Find().FinV, Qt::LeftButton);
    QTest::mouseClick(Find().CheckBox2, Qt::LeftButton);
    Find().close();
    QTRY_VERIFY(!Find().isVisible());
    ShowFind();
    QCOMPARE(Find().F->text(), QStringLiteral("cat"));
    // CheckBox2 is still ticked, so both options are disabled here, yet their ticks are kept.
    QVERIFY(Find().FinQ->isChecked());
    QVERIFY(Find().FinV->isChecked());
    QVERIFY(Find().CheckBox2->isChecked());
  }

  void byNumberGreysTheOptionsAndKeepsTheirTicks() {
    ShowFind();
    QTest::mouseClick(Find().CheckBox2, Qt::LeftButton);
    QVERIFY(!Find().FinQ->isEnabled());
    QVERIFY(!Find().FinV->isEnabled());
    QVERIFY(Find().FinQ->isChecked());
    QVERIFY(!Find().FinV->isChecked());
    QVERIFY(Find().F->isEnabled());
    QVERIFY(Find().Button1->isEnabled());
    Find().CheckBox2->setFocus();
    // The way back is taken with the keyboard: Space unticks the box and has to enable the options
    // just as a click does.
    QTest::keyClick(Find().CheckBox2, Qt::Key_Space);
    QVERIFY(Find().FinQ->isEnabled());
    QVERIFY(Find().FinV->isEnabled());
    QVERIFY(Find().FinQ->isChecked());
  }

  void tabOrderPutsTheNumberBoxLast() {
    ShowFind();
    // The text field stands at both ends, so the five Tab presses also prove that the order closes
    // into a ring.
    const QList<QWidget*> order = {Find().F,       Find().FinQ,      Find().FinV,
                                   Find().Button1, Find().CheckBox2, Find().F};
    for (qsizetype i = 0; i + 1 < order.size(); ++i) {
      QCOMPARE(QApplication::focusWidget(), order[i]);
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QTRY_COMPARE(QApplication::focusWidget(), order[i + 1]);
    }
  }

  void withoutAFileItAsksForOne() {
    ShowFind();
    Search("x");
    QCOMPARE(boxes_->TakeTexts(), QStringList{"ОТКРОЙТЕ ФАЙЛ!!! - F2"});
    // Searching by number must ask for a file as well, and before it judges the number: 3 is well
    // formed, so no other message could be due.
    QTest::mouseClick(Find().CheckBox2, Qt::LeftButton);
    Search("3");
    QCOMPARE(boxes_->TakeTexts(), QStringList{"ОТКРОЙТЕ ФАЙЛ!!! - F2"});
  }

  void searchesByTextThenReportsTheEnd() {
    RecordSpec first{"\xCA\xF2\xEE?"};                         // "Кто?"
    RecordSpec cat{"\xE3\xE4\xE5 \xEA\xEE\xF2?", {"x", "y"}};  // "где кот?"
    RecordSpec dog{"\xEF\xE5\xF1", {"\xEA\xEE\xF2\xFB"}};      // "пес", variant "коты"
    // Question 1 lacks the word, 2 and 4 have it only in a variant, and 3 has it in the question
    // text. With FinQ alone ticked, the first search therefore passes over 2 and stops at 3.
    Open(EncodeRecord(first) + EncodeRecord(dog) + EncodeRecord(cat) + EncodeRecord(dog));
    ShowFind();
    Search(QStringLiteral("кот"));
    QCOMPARE(Main().NumL->text(), QStringLiteral("3"));
    QCOMPARE(Main().Question->text(), QStringLiteral("где кот?"));
    // The search goes on after question 3. Question 4 has the word only in a variant, so the end
    // is reported and the number stays.
    Search(QStringLiteral("кот"));
    QCOMPARE(boxes_->TakeTexts(), QStringList{"Достигнут конец файла!"});
    QCOMPARE(Main().NumL->text(), QStringLiteral("3"));
    // FinQ stays ticked; this adds the variants to what is searched, and the same word is now
    // found in question 4.
    QTest::mouseClick(Find().FinV, Qt::LeftButton);
    Search(QStringLiteral("кот"));
    // found in a variant
    QCOMPARE(Main().NumL->text(), QStringLiteral("4"));
    QTest::mouseClick(Main().ToB, Qt::LeftButton);
    Search(QStringLiteral("Кот"));
    // case matters
    QCOMPARE(boxes_->TakeTexts(), QStringList{"Достигнут конец файла!"});
    // If the foreign character were just dropped, "кот" would be left, and that is found in this
    // base.
    Search(QStringLiteral("кот日"));
    QCOMPARE(boxes_->TakeTexts(),
             QStringList{
                 "Достигнут конец файла!"});  // a character outside the code page matches nothing
  }

  void searchesByNumber() {
    Open(NumberedBase(10));
    ShowFind();
    QTest::mouseClick(Find().CheckBox2, Qt::LeftButton);
    // Spaces before the number are accepted, but the one after it in the next search is refused.
    Search(QStringLiteral("  3"));
    QCOMPARE(Main().NumL->text(), QStringLiteral("3"));
    Search(QStringLiteral("3 "));
    QCOMPARE(boxes_->TakeTexts(), QStringList{"Введите номер вопроса"});
    Search(QStringLiteral("٣"));  // a digit, but not one of the syntax
    QCOMPARE(boxes_->TakeTexts(), QStringList{"Введите номер вопроса"});
    // One more than the 10 questions of the base, the smallest number that is too large.
    Search(QStringLiteral("11"));
    QCOMPARE(boxes_->TakeTexts(), QStringList{"Номер вопроса слишком велик!"});
    Search(QStringLiteral("0"));
    QCOMPARE(boxes_->TakeTexts(), QStringList{"I/O error 131."});
    QCOMPARE(boxes_->boxes.size(), std::size_t{0});
    // None of the refused numbers changes the display, not even 0, although 0 does move the place
    // where the next search starts.
    QCOMPARE(Main().NumL->text(), QStringLiteral("3"));
    QTest::mouseClick(Find().CheckBox2, Qt::LeftButton);
    // An empty text is found in the first question looked at. Going on from the 3 on display would
    // give 4, so the 1 shows that the search started from 0.
    Search(QString());
    // after 0 the search starts at 1
    QCOMPARE(Main().NumL->text(), QStringLiteral("1"));
  }

  void enterSearchesOnlyFromTheButton() {
    Open(NumberedBase(5));
    ShowFind();
    // An empty string types nothing. The field stays empty on purpose: should Enter start a
    // search, the empty text would be found at once and the number would change to 2.
    QTest::keyClicks(Find().F, QString());
    QTest::keyClick(Find().F, Qt::Key_Return);
    QTest::keyClick(Find().F, Qt::Key_Escape);
    QTest::qWait(100);
    // Enter in the text runs nothing
    QCOMPARE(Main().NumL->text(), QStringLiteral("1"));
    // Esc does nothing
    QVERIFY(Find().isVisible());
    // Enter and Space both press the focused button, and each press moves on by one question, from
    // 1 to 2 and then to 3.
    Find().Button1->setFocus();
    QTest::keyClick(Find().Button1, Qt::Key_Return);
    QCOMPARE(Main().NumL->text(), QStringLiteral("2"));
    QTest::keyClick(Find().Button1, Qt::Key_Space);
    QCOMPARE(Main().NumL->text(), QStringLiteral("3"));
    QVERIFY(boxes_->TakeTexts().isEmpty());
  }

  void numberBoxHintInTooltipAndStatusLine_data() {
    QTest::addColumn<bool>("main_active");
    QTest::newRow("with the search window active") << false;
    QTest::newRow("with the main window active") << true;
  }

  void numberBoxHintInTooltipAndStatusLine() {
    QFETCH(bool, main_active);
    ShowFind();
    if (main_active) {
      Main().activateWindow();
      QVERIFY(QTest::qWaitForWindowActive(&Main()));
    }
    const QString hint =
        QStringLiteral("В поле \"Искать\" введите номер вопроса и нажмите кнопку \"Найти далее\"");
    // Puts another hint in the status line first, so that the text checked next can only come from
    // pointing at CheckBox2.
    PointAt(Main().Next);
    QTRY_COMPARE(Main().StatusText(), QStringLiteral("Следующий вопрос"));
    PointAt(Find().CheckBox2);
    QTRY_COMPARE(Main().StatusText(), hint);
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), hint);
    // Pointing and the tooltip must not activate the other window. The casts give both branches
    // one type, as the two window classes do not convert to each other.
    QCOMPARE(QApplication::activeWindow(),
             main_active ? static_cast<QWidget*>(&Main()) : static_cast<QWidget*>(&Find()));
    // FinQ has no hint, so the status line has to be cleared and not keep the last one.
    PointAt(Find().FinQ);
    QTRY_COMPARE(Main().StatusText(), QString());
  }

  void shortcutsActFromTheSearchWindow() {
    ShowFind();
    // Arranged before F2, since the chooser is modal and has to be cancelled for the test to go
    // on.
    boxes_->ThenCancelChooser();
    QTest::keyClick(&Find(), Qt::Key_F2);
    QTRY_COMPARE(boxes_->choosers_seen, 1);
    // The closed chooser gives the focus back to the search window, where F2 was pressed, and
    // the next shortcut acts from there.
    QVERIFY(QTest::qWaitForWindowActive(&Find()));
    QTest::keyClick(&Find(), Qt::Key_F10);
    QTRY_VERIFY(!Main().isVisible());
  }
};

WINDOW_TEST(FindWindowTest)
#include "FindWindowTest.moc"
