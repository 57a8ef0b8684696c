/*
 * Counts acts to decide whether a hand-back may start after a modal window closes, then uses its
 * deadline and tries to answer each focus move.
 */
#include "ui/HandBackRules.h"

#include <utility>

#include "ui/Timings.h"

HandBackRules::HandBackRules(std::function<Clock::time_point()> now) : now_(std::move(now)) {}

void HandBackRules::ModalClosed() {
  acts_at_close_ = acts_;
}

void HandBackRules::KeyOrButtonPressed() {
  Stop();
}

void HandBackRules::WindowShown() {
  Stop();
}

bool HandBackRules::HandBack(WindowId window) {
  // Closed at 5 acts, one key press makes 6, and the hand-back is refused.
  if (acts_ != acts_at_close_) {
    return false;
  }
  window_ = window;
  until_ = now_() + timings::HandBackTime;
  asked_ = 0;
  return true;
}

HandBackRules::Step HandBackRules::FocusMoved(WindowId window, bool handed_on_show) {
  if (window_ != None && window != window_ && now_() < until_ && asked_ < timings::HandBackTries &&
      handed_on_show) {
    ++asked_;
    return Step::AskAgain;
  }
  // Out of time or tries, focus elsewhere drops the target, so later moves are just followed.
  if (window != window_) {
    window_ = None;
  }
  return Step::Follow;
}

void HandBackRules::Stop() {
  ++acts_;
  window_ = None;
}
