#pragma once

#include <chrono>

// Every delay, retry count and limit of the windows, each with the window manager or system that
// needs it. Without them every window manager would do: each stands for one that does not.
namespace timings {

// How long after a window's state changed, or a window blocked by a modal window took the focus
// or a click, the program looks whether to bring the modal window back: a window manager that
// minimises the modal window with its owner (openbox, KWin), or the whole program with the main
// window, tells of one window after the other and may focus another window of the program
// meanwhile (xfwm4).
inline constexpr std::chrono::milliseconds ReturnToModalDelay{300};

// How long after a modal window closed, and how often in that time, the program asks again for the
// window it handed the user back to when the window manager focuses another window of the program
// of its own accord: xfwm4 may focus the main window just after a box over the search window has
// closed, also after it has given the focus where the program asked.
inline constexpr std::chrono::milliseconds HandBackTime{1000};
inline constexpr int HandBackTries = 3;

// How long a companion window waits, after the main window went to another workspace, before it
// looks whether it is there too: a window manager that moves the program's windows along (openbox,
// marco) has moved it by then; where it is not, the companion asks to be moved there, as a pager
// asks.
inline constexpr std::chrono::milliseconds CompanionFollowDelay{200};

// How often the search window asks again for its place below the main window when the window
// manager has placed it elsewhere, once moved or made active: KWin, now and then, places a window
// itself while it takes it up, after what the window asked (at the screen's left edge).
inline constexpr int FindWindowPlacings = 5;

// How often a box asks again to be centred once the window manager has moved it or made it active:
// once framed, its own frame is known, which may differ from the guess (mutter's and marco's dialog
// frames), and KWin, now and then, places it itself after what the box asked (in the screen's
// corner).
inline constexpr int BoxPlacings = 5;

// How many notifications of its own a window keeps for screen readers under Qt before 6.8 (Debian
// 12), which has no announcement event: a screen reader asks for a notification's name when it
// comes to the event, which under load is after later announcements have been made (Orca 43).
inline constexpr int KeptNotifications = 16;

}  // namespace timings
