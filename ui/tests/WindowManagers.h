#pragma once

#include <QString>

// What the window managers that the window tests run under do differently, where the program
// cannot change it: a window test's row names the case it meets and expects what that window
// manager does. Measured with Debian 12's openbox 3.6, xfwm4 4.18, mutter 43, KWin 5.27,
// marco 1.26 and muffin 5.6, and with Debian 13's openbox 3.6, xfwm4 4.20, mutter 48 and KWin 6.3.
struct WindowManagerTraits {
  // What a request to minimise a window does (a pager's or task list's, or a title-bar button's).
  enum class Minimise {
    Refused,
    // The window alone is minimised.
    Alone,
    // The window is minimised with the window that owns it, and so with the whole program.
    WithOwner,
  };

  QString name;
  // Whether it offers minimising (_NET_WM_ACTION_MINIMIZE), and what a request does, for the
  // search window and the About window: normal windows owned by none, that ask for a close box
  // only and for no task-bar entry.
  bool offers_minimise_companion;
  Minimise companion;
  // What a request does for a message box or the error box, and for the file chooser.
  Minimise box;
  Minimise chooser;
  // Whether it publishes the text it shows for a minimised window (_NET_WM_VISIBLE_ICON_NAME).
  bool tells_visible_icon_name;
  // Whether a click given just after a window came up (within about 0.1 s of its activation) may
  // be lost: mutter 48 (Debian 13) lost such clicks for a bare Qt window too; a person is never
  // that quick.
  bool loses_early_clicks = false;
  // Whether it puts a window-menu button of its own at the left end of every title bar, where
  // others put the window's icon, whatever the window asks for (muffin).
  bool draws_menu_button = false;
  // Whether the main window, minimised while a box or the chooser over it is active and the
  // search window is on show, comes back of itself with the modal window, a moment later (0.1 s,
  // up to 1.6 s on a busy machine): mutter 43 minimises the main window with the modal one and
  // focuses the search window, which the modal window blocks; Qt hands the focus on to the modal
  // window, and mutter restores it and then its owner.
  bool restores_main_under_modal = false;
};

// The window manager of this session; one not listed has an empty name.
const WindowManagerTraits& ThisWindowManager();
