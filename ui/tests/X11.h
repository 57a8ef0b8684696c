#pragma once

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

class QPoint;
class QWidget;

// What the X server and the window manager say about the program's windows, and what a person
// does to them through the window manager. Read and written over the program's own X connection;
// needs the xcb platform.
namespace x11 {

// The X window of a top-level widget; 0 before it has one.
unsigned WindowOf(const QWidget* widget);

// The 32-bit values of the property `name` of `window` (cardinals, atoms, windows).
QList<unsigned> Property32(unsigned window, const char* name);
// The name of an atom.
QString AtomName(unsigned atom);
// An atom-list property as the atoms' names.
QStringList Atoms(unsigned window, const char* name);
// Replaces an atom-list property.
void SetAtoms(unsigned window, const char* name, const QStringList& atoms);
// A UTF-8 text property; empty when the window has none.
QString Text(unsigned window, const char* name);

// The root window, and the size of the screen in the X server's pixels.
unsigned Root();
QRect Screen();
// Sends a client message of `type` about `window` to the root window, as pagers and task lists
// ask the window manager for a change: `first` and `second` are its first two values.
void AskWindowManager(unsigned window, const char* type, unsigned first, unsigned second);

// The window manager that runs the session, by the name it gives itself in lower case ("openbox",
// "xfwm4", "mutter", "kwin"); a fork that names itself after its origin goes by its own name
// ("metacity (marco)" is "marco", "mutter (muffin)" is "muffin").
QString WindowManager();

// The windows that the window manager manages, of every program (_NET_CLIENT_LIST).
QList<unsigned> ClientWindows();
// Those of them whose title is `title`.
QList<unsigned> ClientWindowsNamed(const QString& title);
// The windows that the window manager manages, from the bottom of its stacking order to the top
// (_NET_CLIENT_LIST_STACKING).
QList<unsigned> Stacking();
// The window the window manager calls active (_NET_ACTIVE_WINDOW). A window manager may tell it
// only once it has heard back of the focus it gave (mutter): the keyboard focus may be elsewhere
// by then.
unsigned ActiveWindow();
// The top-level window that has the X server's keyboard focus, where a key pressed now goes:
// the focus window itself when it is not below a top-level one; 0 for none.
unsigned KeyboardFocus();
// The ICCCM state the window manager gives `window`: "Normal", "Iconic" or "Withdrawn" (also
// when it has no WM_STATE).
QString WmState(unsigned window);
// Whether `window` is mapped and all its ancestors are, so that a click can reach it.
bool IsViewable(unsigned window);
// Whether `window` is on screen for the user: viewable, and neither minimised nor hidden by the
// window manager (a compositing one keeps minimised windows mapped).
bool IsOnScreen(unsigned window);
// Where `window` itself is on the screen, as the X server has it.
QRect PlaceOnScreen(unsigned window);
// The frame the window manager put round `window`, in screen coordinates.
QRect FrameOnScreen(unsigned window);
// The frame that the window manager draws round `window`, by the extents it tells
// (_NET_FRAME_EXTENTS) round the window's place on the screen, as the X server has it: the frame
// window may be larger, by borders that are not drawn (mutter 48's).
QRect DrawnFrameOnScreen(unsigned window);
// How far the drawn frame reaches above `window` (_NET_FRAME_EXTENTS): its title bar with the
// border above it; 0 while the window manager has told no extents.
int TitleBarHeight(unsigned window);
// The windows of the program that are on screen without the window manager: pop-ups left open.
QList<unsigned> ViewablePopups();

// Asks the window manager to minimise `window`, as `xdotool windowminimize` does.
void Minimise(unsigned window);
// Asks the window manager to activate `window` as a task list or pager does when the user picks
// it: restored when minimised, raised and focused.
void Activate(unsigned window);
// A real click of the left mouse button at `point` on the screen, on whatever is there, a moment
// after the pointer got there, as a person's: a window manager may let by a click that comes with
// the move (seen under mutter).
void ClickAt(const QPoint& point);
// A real press of the key `name` ("Return"), into whichever window has the keyboard focus.
void PressKey(const char* name);
// Real moves of the mouse: the pointer to `point` on the screen; the left button pressed or
// released where the pointer is.
void MovePointer(const QPoint& point);
void PressButton();
void ReleaseButton();

}  // namespace x11
