#pragma once

#include <QRect>
#include <QString>
#include <QStringList>

class QWidget;

// What the X server and the window manager say about the program's windows, and what a person
// does to them through the window manager. Needs the xcb platform.
namespace x11 {

// The X window of a top-level widget.
unsigned WindowOf(const QWidget* widget);
// The 32-bit values of the property `name` of `window` (cardinals, atoms, windows).
QList<unsigned> Property32(unsigned window, const char* name);
// The name of an atom.
QString AtomName(unsigned atom);
// The window the window manager calls active (_NET_ACTIVE_WINDOW).
unsigned ActiveWindow();
// "Normal", "Iconic" or "Withdrawn", from the window's WM_STATE; empty without one.
QString WmState(unsigned window);
// Whether `window` is mapped and all its ancestors are, so that a click can reach it.
bool IsViewable(unsigned window);
// The frame the window manager put round `window`, in screen coordinates.
QRect FrameOnScreen(unsigned window);
// The windows of the program that are on screen without the window manager: pop-ups left open.
QList<unsigned> ViewablePopups();
// Asks the window manager to minimise `window`, as `xdotool windowminimize` does.
void Minimise(unsigned window);
// Asks the window manager to activate `window` as a task list or pager does when the user picks
// it: restored when minimised, raised and focused.
void Activate(unsigned window);
// A real click of the left mouse button at `point` on the screen, on whatever is there.
void ClickAt(const QPoint& point);
// A real press of the key `name` ("Return"), into whichever window has the keyboard focus.
void PressKey(const char* name);

}  // namespace x11
