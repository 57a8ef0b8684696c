#pragma once

class QWidget;

// How the program's secondary windows meet the desktop's window manager.
namespace desktop {

// Asks the window manager not to offer minimising `window`, a top-level window without a minimise
// box. On X11 the window is created here, and its window type is given one that window managers
// do not minimise (a torn-off toolbar) ahead of the type Qt chose, which stays for the window
// managers that do not know it; Qt's Motif hints already leave minimising out. Window managers
// give such a window no focus of their own when it appears: ShowActive activates it. Elsewhere it
// does nothing.
void OfferNoMinimise(QWidget& window);

// Whether a secondary window is on show: visible and not minimised. A window that the window
// manager minimised anyway counts as hidden.
bool IsOnShow(const QWidget& window);

// Shows `window` raised and active, restoring it when the window manager has minimised it.
void ShowActive(QWidget& window);

}  // namespace desktop
