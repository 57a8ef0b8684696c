// The rules of the hand-back after a modal window, case by case, with made-up windows and a clock
// the test sets: no window and no display.

#include "ui/HandBackRules.h"

#include <QMetaType>
#include <QObject>
#include <QTest>
#include <chrono>
#include <vector>

namespace {

using Step = HandBackRules::Step;

// The windows of the cases.
constexpr HandBackRules::WindowId Main = 1;
constexpr HandBackRules::WindowId Search = 2;
constexpr HandBackRules::WindowId About = 3;

// One thing that happens at `at` milliseconds, and what the rules answer.
struct Event {
  // The first three kinds only tell the rules something; the last two also get an answer, which is
  // compared with `answer`.
  enum Kind {
    ModalClosed,
    KeyOrButtonPressed,
    WindowShown,
    // `answer`: whether the program hands the user back to `window`.
    HandBack,
    // `answer`: whether the program asks for the window it hands back to again; `on_show`: whether
    // that window is still on show.
    FocusMoved,
  };
  Kind kind;
  int at = 0;
  // Left at None for the kinds that concern no window. For FocusMoved it is the window that got
  // the focus, not the one handed back to.
  HandBackRules::WindowId window = HandBackRules::None;
  bool answer = false;
  bool on_show = true;
};
using Events = std::vector<Event>;

Event Closed(int at) {
  return {Event::ModalClosed, at};
}
Event Pressed(int at) {
  return {Event::KeyOrButtonPressed, at};
}
Event Shown(int at) {
  return {Event::WindowShown, at};
}
// Passing false for `handed` expects the rules to refuse the hand-back.
Event HandedBack(HandBackRules::WindowId window, int at, bool handed = true) {
  return {Event::HandBack, at, window, handed};
}
Event AskedAgain(HandBackRules::WindowId focus, int at) {
  return {Event::FocusMoved, at, focus, true};
}
// `on_show` speaks of the window handed back to, not of `focus`.
Event Followed(HandBackRules::WindowId focus, int at, bool on_show = true) {
  return {Event::FocusMoved, at, focus, false, on_show};
}

}  // namespace

// QtTest keeps table columns as QVariant, which has to know the type. The macro specialises a Qt
// template, so it must stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Events)

class HandBackRulesTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void answersAsTheRulesSay_data() {
    QTest::addColumn<Events>("events");
    // A box over the search window closes at 0 ms and the program hands the user back to it.
    const Event close = Closed(0);
    const Event back = HandedBack(Search, 0);
    QTest::newRow("the window manager focuses another window after a box: asked again")
        << Events{close, back, AskedAgain(Main, 50)};
    QTest::newRow("the focus where the user was handed back: followed, and the hand-back goes on")
        << Events{close, back, Followed(Search, 20), AskedAgain(Main, 50)};
    // The second move proves that the press ended the hand-back for good: About at 300 ms is still
    // within the second and is followed too.
    QTest::newRow("a key or button within the second: the moves are followed")
        << Events{close, back, Pressed(100), Followed(Main, 200), Followed(About, 300)};
    QTest::newRow("a window the program shows: the move is followed")
        << Events{close, back, Shown(100), Followed(About, 150)};
    // Both events carry 0 ms, so it is their order that counts: the press came after the closing
    // and cancels the hand-back.
    QTest::newRow("a key pressed with the one that closed the box: no hand-back")
        << Events{close, Pressed(0), HandedBack(Search, 0, false), Followed(Main, 50)};
    QTest::newRow("a window shown before the hand-back: no hand-back")
        << Events{close, Shown(0), HandedBack(Search, 0, false), Followed(Main, 50)};
    // Closing the box starts afresh, so what was pressed or shown before it has no effect.
    QTest::newRow("a key before the box closed: handed back all the same")
        << Events{Pressed(0), Shown(0), Closed(10), HandedBack(Search, 10), AskedAgain(Main, 50)};
    // Three tries are all there are. The fourth move ends the hand-back, so even a later move from
    // Search to Main is followed.
    QTest::newRow("three moves asked again, the fourth followed, and the next too")
        << Events{close,
                  back,
                  AskedAgain(Main, 10),
                  AskedAgain(Main, 20),
                  AskedAgain(About, 30),
                  Followed(Main, 40),
                  Followed(Search, 50),
                  Followed(Main, 60)};
    // Moves to Search use up no try and restore none: the tries go at 10, 20 and 30 ms, and the
    // move at 40 is followed.
    QTest::newRow(
        "the focus where the user was handed back neither ends the hand-back nor gives tries back")
        << Events{close,
                  back,
                  AskedAgain(Main, 10),
                  Followed(Search, 15),
                  AskedAgain(Main, 20),
                  Followed(Search, 25),
                  AskedAgain(Main, 30),
                  Followed(Search, 35),
                  Followed(Main, 40)};
    // With the next row this fixes the limit: 999 ms is still inside the second, 1000 ms is
    // outside.
    QTest::newRow("a move just within the second: asked again")
        << Events{close, back, AskedAgain(Main, 999)};
    QTest::newRow("a move after a second: followed")
        << Events{close, back, Followed(Main, 1000), Followed(Search, 1001)};
    QTest::newRow("the window handed back to no longer on show: followed")
        << Events{close, back, Followed(Main, 50, false), Followed(About, 60)};
    // At 1500 ms the first second is long over and its three tries are spent, but only 600 ms have
    // passed since the closing at 900. The move at 1800 is still in time, so it is followed
    // because the new tries are used up.
    QTest::newRow("another box closes: its hand-back has its own second and tries")
        << Events{close,
                  back,
                  AskedAgain(Main, 10),
                  AskedAgain(Main, 20),
                  AskedAgain(Main, 30),
                  Closed(900),
                  HandedBack(About, 900),
                  AskedAgain(Main, 1500),
                  AskedAgain(Main, 1600),
                  AskedAgain(Search, 1700),
                  Followed(Main, 1800)};
    QTest::newRow("no box closed: every move followed")
        << Events{Followed(Main, 0), Followed(Search, 10), Followed(Main, 20)};
  }

  void answersAsTheRulesSay() {
    QFETCH(const Events, events);
    HandBackRules::Clock::time_point now{};
    // The clock reads `now` by reference, so setting the variable is all it takes to move the
    // time, with no real waiting. `now` is declared first and so outlives the rules.
    HandBackRules rules([&now] { return now; });
    for (std::size_t i = 0; i < events.size(); ++i) {
      const Event& event = events[i];
      now = HandBackRules::Clock::time_point(std::chrono::milliseconds(event.at));
      // The row name alone would not tell which step failed, so the message carries the event's
      // index, counted from 0.
      const QByteArray where = "event " + QByteArray::number(static_cast<qulonglong>(i));
      switch (event.kind) {
        case Event::ModalClosed:
          rules.ModalClosed();
          break;
        case Event::KeyOrButtonPressed:
          rules.KeyOrButtonPressed();
          break;
        case Event::WindowShown:
          rules.WindowShown();
          break;
        case Event::HandBack:
          QVERIFY2(rules.HandBack(event.window) == event.answer, where.constData());
          break;
        case Event::FocusMoved:
          // One rules object takes all events of a row, so each answer depends on those before it;
          // the first wrong one ends the row.
          QVERIFY2(
              (rules.FocusMoved(event.window, event.on_show) == Step::AskAgain) == event.answer,
              where.constData());
          break;
      }
    }
  }
};

// This main creates no application object. None is needed, as the rules get their time from the
// function passed in and no event loop runs.
QTEST_APPLESS_MAIN(HandBackRulesTest)
#include "HandBackRulesTest.moc"
