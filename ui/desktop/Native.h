#pragma once

class QWidget;

// What each window system's file (X11.cpp, Win32.cpp) gives the calls of Desktop.h that they
// share (Desktop.cpp).
namespace desktop::native {

// Puts `window` back within the user's reach where the window system took it away unknown to Qt
// (a minimised window, one that Withdraw took off the screen, a companion on another workspace
// than its main window's), before ShowActive shows, raises and activates it as Qt does.
void BringBack(QWidget& window);

// Whether `window`, a companion window (MakeCompanion), is on a workspace where its main window is
// on show, as far as the window manager tells; true for every other window.
bool OnMainWorkspace(const QWidget& window);

}  // namespace desktop::native
