#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

// The rules of the hand-back after a modal window, apart from any window and window system: the
// windows are ids that the caller gives, and the time is the clock it passes in.
//
// When a box or the chooser closes, the program hands the user back to the window the user worked
// in. Where the window manager then focuses another window of the program of its own accord, the
// program asks again, for timings::HandBackTime at most and timings::HandBackTries times at most.
// The hand-back ends at once when the user presses any key or mouse button, wherever it lands, and
// when the program shows a window itself: whatever the user or the program does first wins, and
// the program never takes it back. A key pressed with the one that closed the modal window is
// handled after the close, and so stops the hand-back before it starts.
class HandBackRules {
 public:
  // A window of the program; any value but None, the same for the same window.
  using WindowId = std::uintptr_t;
  static constexpr WindowId None = 0;
  using Clock = std::chrono::steady_clock;

  // `now` tells the time: the steady clock's unless given.
  explicit HandBackRules(std::function<Clock::time_point()> now = Clock::now);
  HandBackRules(const HandBackRules&) = delete;
  HandBackRules& operator=(const HandBackRules&) = delete;

  // A modal window was hidden.
  void ModalClosed();
  // The user pressed a key or a mouse button, anywhere.
  void KeyOrButtonPressed();
  // The program showed a window of its own.
  void WindowShown();

  // After a modal window closed: whether the program hands the user back to `window` now, which it
  // does unless the user or the program did anything since the close. From then on `window` is
  // asked for again (FocusMoved).
  bool HandBack(WindowId window);

  // The focus went to `window`, one of the program's windows that is no modal window or pop-up.
  // AskAgain: the program asks for the window it is handing the user back to once more, since
  // the hand-back under way is to another window, which is still on show (`handed_on_show`), and
  // neither its time nor its tries are used up. Follow: `window` is the one the user works in,
  // and a hand-back to another window ends; one to `window` itself goes on.
  enum class Step { Follow, AskAgain };
  Step FocusMoved(WindowId window, bool handed_on_show);

 private:
  void Stop();

  std::function<Clock::time_point()> now_;
  // How often the user or the program has acted, in all and when a modal window last closed.
  std::uint64_t acts_ = 0;
  std::uint64_t acts_at_close_ = 0;
  // The hand-back under way: to which window, until when, and how often it was asked again.
  WindowId window_ = None;
  Clock::time_point until_;
  int asked_ = 0;
};
