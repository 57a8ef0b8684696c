#pragma once

#include <qwindowdefs.h>

#include <QMargins>
#include <string>

class QByteArray;
class QPoint;
class QString;
class QWidget;
class QWindow;

// How the program's windows meet the desktop's window manager: the one place that talks to the
// X server directly, where Qt offers no way. On another platform each call does what Qt alone can,
// with the window system's own calls where Qt has none (ui/desktop/Win32.cpp on Windows). Also the
// one place of what differs between the desktops beyond the windows: the game's folder.
namespace desktop {

// Makes `window`, a top-level window of its own, belong to `owner` for the window manager
// (ICCCM's transient owner): every window manager keeps it in front of its owner, minimises and
// restores it with its owner, and frames it by the window type that Qt gives it. Only the window
// manager hears of it: `window` keeps no Qt parent. `owner` must have its native window.
void BelongTo(QWidget& window, const QWidget& owner);

// Makes `window`, a top-level window of its own with no Qt parent, one of the program's
// companion windows beside `main`: a normal window for the window manager, owned by no other, so
// that it comes in front of the program's other windows when the user clicks it or activates it,
// and they in front of it; with a caption and a close box only (AskForCloseBoxOnly), and without a
// task-bar or pager entry of its own (_NET_WM_STATE_SKIP_TASKBAR, _NET_WM_STATE_SKIP_PAGER), asked
// for each time before it is shown, since a window manager forgets a hidden window's state. It is
// always on the workspace of `main` (_NET_WM_DESKTOP): shown there, and moved along, on show or
// hidden, when `main` goes to another one. Call it once, after the window's flags are set; it
// lasts as long as the window, and `main` must outlive it. On Windows `frame` gives it a dialog's
// frame without an icon (WS_EX_DLGMODALFRAME) or a tool window's small title bar
// (WS_EX_TOOLWINDOW).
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

// Whether the window manager keeps `window` minimised, by the window's ICCCM and EWMH states
// (WM_STATE, _NET_WM_STATE) once it has a native window, by Qt's record before. A window on
// another workspace is not minimised.
bool IsMinimised(const QWidget& window);

// Whether a native event of the window system tells that a window's minimised or other window
// state may have changed (a change of WM_STATE or _NET_WM_STATE).
bool TellsWindowState(const QByteArray& type, const void* message);

// Shows `window` raised and active, restoring it when the window manager has minimised it and
// mapping it again when Withdraw took it off the screen; a companion comes to its main window's
// workspace first. Such a window is asked back with an application's activation request, stamped
// with the latest server time that ReadInputEvent saw, so that the window manager's focus-stealing
// prevention takes it for the user's doing.
void ShowActive(QWidget& window);

// Takes `window` off the screen for the window manager (ICCCM's withdrawal), while Qt goes on
// taking it for shown: a modal window stays modal and its dialog's loop goes on. ShowActive
// brings it back.
void Withdraw(QWidget& window);

// The frame that the window manager put round `window` (_NET_FRAME_EXTENTS, which every window
// manager of the freedesktop standard sets), in Qt's pixels (device-independent, as the window's
// geometry); null margins while it has told none.
QMargins FrameExtents(const QWindow& window);

// Asks for `window`'s top-left corner, its frame left out, to be at `place` on the screen, in Qt's
// pixels, unless the X server has it there already. Qt would ask only when its own record of the
// place, which it updates when it asks, differs.
void PlaceAt(const QWindow& window, const QPoint& place);

// Tells the window manager, before it frames `window`, that it may be moved and closed and
// nothing else, with a border and a title bar and no window menu, minimise or maximise button.
// Qt's own Motif hints offer resizing and the window menu whatever the window's flags say.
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
// Reads an event given to a QAbstractNativeEventFilter, and keeps the server time of every event
// that carries one for ShowActive.
InputEvent ReadInputEvent(const QByteArray& type, const void* message);

// Asks the window system to tell the program of every key and button press of the user, wherever
// it lands (XInput 2's raw events on the root window), as InputEvent::Pressed; false where it
// cannot (no XInput 2, another platform), and then only the presses that reach the program's own
// windows are known, through Qt's events.
bool ListenToAllInput();

}  // namespace desktop
