#pragma once

#include <qwindowdefs.h>

#include <QMargins>
#include <string>

class QByteArray;
class QPoint;
class QString;
class QWidget;
class QWindow;

// How the program's windows meet the desktop's window manager where Qt alone does not give what
// the program needs: which window belongs to which, the companion windows and their workspace,
// whether a window is on show, bringing a window back to the user, its frame and its place, and
// the user's input anywhere on the desktop. Also the one place of what differs between the
// systems beyond the windows: the game's folder, the file chooser and the fonts. Each window
// system has its own file, which the build picks (X11.cpp, Win32.cpp), and Desktop.cpp what they
// share; on Linux under another platform than X11 (Wayland, offscreen) each call does what Qt
// alone can.
namespace desktop {

// Makes `window`, a top-level window of its own, belong to `owner` for the window manager: every
// window manager keeps it in front of its owner, minimises and restores it with its owner, and
// frames it by the window type that Qt gives it. Only the window manager hears of it: `window`
// keeps no Qt parent. `owner` must have its native window.
void BelongTo(QWidget& window, const QWidget& owner);

// Makes `window`, a top-level window of its own with no Qt parent, one of the program's
// companion windows beside `main`: a normal window for the window manager, owned by none of the
// program's other windows, so that it comes in front of them when the user clicks it or activates
// it, and they in front of it; with a caption and a close box only (AskForCloseBoxOnly), and
// without a task-bar or pager entry of its own, asked for each time before it is shown, since a
// window manager may forget a hidden window's state. It is always on the workspace (the virtual
// desktop) of `main`: shown there, and moved along, on show or hidden, when `main` goes to another
// one. Call it once, after the window's flags are set; it lasts as long as the window, and `main`
// must outlive it. `frame` is its kind of frame where the system frames windows of several kinds
// (Windows): a dialog's frame without an icon, or a tool window's small title bar; elsewhere every
// companion has the same frame.
enum class CompanionFrame { Dialog, Tool };
void MakeCompanion(QWidget& window, const QWidget& main, CompanionFrame frame);

// The folder in which the game keeps its bases, where the file chooser opens first: on Windows
// C:\Games\Tiveron, on Linux the user's ~/Games/Tiveron. It need not exist.
QString GamesFolder();

// Whether the file chooser is the window system's own dialog: Windows' common one, in the
// system's language and with its own title. Elsewhere it is Qt's own, in Russian and alike under
// every desktop.
bool UsesSystemChooser();

// Makes the system's fonts (the default one, the menus', the status line's, the boxes' and the
// tooltips') ones that Qt draws as named: on Windows a system font may be named by a family that Qt
// does not draw there (the alias "MS Shell Dlg", which Wine without Windows' fonts resolves to a
// serif font), and then takes the windows' own sans-serif family in its place. Call it once the
// application object exists.
void UseSystemFontsQtDraws();

// Whether a window is on show: visible and not minimised, and a companion window on the workspace
// of its main window. A window that the window manager minimised, alone or with the window it
// belongs to, counts as hidden, and so does a companion that the user sent to another workspace.
bool IsOnShow(const QWidget& window);

// Whether the window manager keeps `window` minimised, by the window system's own record of the
// window once it has a native window (Qt's now and then misses a minimising that the window
// manager did on its own), by Qt's record before. A window on another workspace is not minimised.
bool IsMinimised(const QWidget& window);

// Whether a native event of the window system, one given to a QAbstractNativeEventFilter, tells
// that a window's minimised or other window state may have changed.
bool TellsWindowState(const QByteArray& type, const void* message);

// Shows `window` raised and active, restoring it when the window manager has minimised it and
// putting it back on the screen when Withdraw took it off; a companion comes to its main window's
// workspace first. Such a window is asked back as of the moment of the user's latest input that
// ReadInputEvent saw, so that a window manager that keeps programs from stealing the focus takes
// it for the user's doing.
void ShowActive(QWidget& window);

// Takes `window` off the screen and out of the window manager's hands, while Qt goes on taking it
// for shown: a modal window stays modal and its dialog's loop goes on. ShowActive brings it back.
void Withdraw(QWidget& window);

// The frame that the window manager put round `window`, as it tells it, in Qt's pixels
// (device-independent, as the window's geometry); null margins while it has told none.
QMargins FrameExtents(const QWindow& window);

// Asks for `window`'s top-left corner, its frame left out, to be at `place` on the screen, in Qt's
// pixels, unless the window system has it there already. Qt would ask only when its own record of
// the place, which it updates when it asks, differs.
void PlaceAt(const QWindow& window, const QPoint& place);

// Tells the window manager, before it frames `window`, that it may be moved and closed and
// nothing else, with a border and a title bar and no minimise or maximise button, nor a window
// menu that offers more. Qt's own request offers resizing and the window menu whatever the
// window's flags say.
void AskForCloseBoxOnly(const QWindow& window);

// What a native event of the window system tells of the user's input.
struct InputEvent {
  enum Kind {
    Other,
    // `window` took the keyboard focus, or a click.
    Took,
    // `window` lost the keyboard focus.
    Lost,
    // The user pressed a key or a mouse button, anywhere on the display: in another program, on
    // a title bar or the task bar too (ListenToAllInput).
    Pressed,
  };
  Kind kind = Other;
  WId window = 0;
};
// Reads an event given to a QAbstractNativeEventFilter, and keeps the moment of the user's latest
// input, as far as the events tell it, for ShowActive.
InputEvent ReadInputEvent(const QByteArray& type, const void* message);

// Asks the window system to tell the program of every key and button press of the user, wherever
// it lands, as InputEvent::Pressed; false where the window system cannot, and then only the
// presses that reach the program's own windows are known, through Qt's events.
bool ListenToAllInput();

}  // namespace desktop
