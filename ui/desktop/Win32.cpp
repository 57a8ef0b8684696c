// The Win32 side of ui/desktop/Desktop.h. The program's windows are owned by one window of its own,
// the application window, as Windows programs of this kind have it: that window alone has the
// task-bar button, captioned with the main window's icon text (the application title); the windows
// it owns have none, any of them may be in front of the others, and minimising the application
// window hides them all at once. The application window has no size, so that only its button shows.
#include "ui/desktop/Desktop.h"

// The window system's own calls.
#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <QEvent>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QMainWindow>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <QWindow>
#include <vector>

#include "ui/Look.h"
#include "ui/desktop/Native.h"

namespace desktop {
namespace {

HWND Hwnd(const QWindow& window) {
  return reinterpret_cast<HWND>(window.winId());
}

// The window that owns the program's windows and has its task-bar button. It is never seen: a
// pop-up window without a thick frame, which Windows gives no minimum size, of no size. When it is
// made active (its task-bar button, a window it owns closed or hidden, the program restored), it
// hands the activation on at once, so that the keyboard is never left with a window of no size.
class ApplicationWindow final : public QObject {
 public:
  // The one of the application object, made when first needed and ending with it.
  static ApplicationWindow& Instance() {
    static QPointer<ApplicationWindow> instance;
    if (instance == nullptr) {
      instance = new ApplicationWindow;
    }
    return *instance;
  }

  // Makes `window` one of the windows the application window owns, before it is shown; its
  // minimising minimises the application window instead.
  void Own(QWidget& window) {
    window.winId();
    if (window.windowHandle()->transientParent() != &window_) {
      window.windowHandle()->setTransientParent(&window_);
    }
    SetWindowSubclass(Hwnd(*window.windowHandle()), &MinimiseTogether, 1,
                      reinterpret_cast<DWORD_PTR>(this));
  }

  // Shows the application window (its task-bar button) with `caption`, once.
  void Show(const QString& caption) {
    window_.setTitle(caption);
    if (window_.isVisible()) {
      return;
    }
    if (window_.handle() == nullptr) {
      window_.create();
      const HWND hwnd = Hwnd(window_);
      SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOZORDER | SWP_NOACTIVATE);
      SetWindowSubclass(hwnd, &PassActivationOn, 2, reinterpret_cast<DWORD_PTR>(this));
    }
    window_.show();
  }

  // Takes the application window (and its button) away when the main window has gone. Qt ends
  // the program when the last window that no other owns closes: this one, now.
  void Close() { window_.close(); }

  bool Minimised() const { return window_.handle() != nullptr && IsIconic(Hwnd(window_)); }

  void Restore() {
    if (Minimised()) {
      ShowWindow(Hwnd(window_), SW_RESTORE);
    }
  }

 private:
  // Asks the application window to hand on the activation it has.
  static constexpr UINT HandOn = WM_APP + 0x51;

  ApplicationWindow() : QObject(qApp) {
    // Qt gives a window with a caption the pop-up style, and a thick frame unless it is a dialog
    // of fixed size; a window with a thick frame gets a minimum size, and shows as a title bar.
    window_.setFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                     Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint);
    window_.setGeometry(0, 0, 0, 0);
    // Windows hides the windows an application window owns while it is minimised; Wine does so
    // only for pop-ups. They are hidden and shown again here, unknown to Qt, which keeps them as
    // on show, as Windows does: by the window's state when Qt tells of a change, which may be
    // after it has changed again (and at once in WM_WINDOWPOSCHANGED, PassActivationOn).
    QObject::connect(&window_, &QWindow::windowStateChanged, this, [this] {
      if (window_.handle() == nullptr) {
        return;
      }
      if (IsIconic(Hwnd(window_))) {
        HideOwned();
      } else {
        ShowOwned();
        // Restored: Windows may have made it active while it was still minimised.
        PostMessageW(Hwnd(window_), HandOn, 0, 0);
      }
    });
    // The windows the user was in, the last one last.
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* focus) {
      if (focus == nullptr || focus == &window_ || focus->type() == Qt::Popup ||
          focus->type() == Qt::ToolTip) {
        return;
      }
      std::erase_if(recent_, [focus](const QPointer<QWindow>& window) {
        return window == nullptr || window == focus;
      });
      recent_.push_back(focus);
    });
  }

  static LRESULT CALLBACK MinimiseTogether(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam,
                                           UINT_PTR id, DWORD_PTR self) {
    if (message == WM_SYSCOMMAND && (wparam & 0xFFF0) == SC_MINIMIZE) {
      ShowWindow(Hwnd(reinterpret_cast<ApplicationWindow*>(self)->window_), SW_MINIMIZE);
      return 0;
    }
    if (message == WM_NCDESTROY) {
      RemoveWindowSubclass(hwnd, &MinimiseTogether, id);
    }
    return DefSubclassProc(hwnd, message, wparam, lparam);
  }

  static LRESULT CALLBACK PassActivationOn(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam,
                                           UINT_PTR id, DWORD_PTR data) {
    auto* self = reinterpret_cast<ApplicationWindow*>(data);
    switch (message) {
      case WM_ACTIVATE:
        // Once the activation is through; a minimised application window keeps it, as on Windows,
        // until it is restored.
        if (LOWORD(wparam) != WA_INACTIVE) {
          PostMessageW(hwnd, HandOn, 0, 0);
        }
        break;
      case HandOn:
        if (GetActiveWindow() == hwnd && !IsIconic(hwnd)) {
          // Qt may tell of the restoring only after this.
          self->ShowOwned();
          if (QWindow* next = self->NextActive()) {
            next->requestActivate();
          }
        }
        return 0;
      case WM_WINDOWPOSCHANGED:
        // At once; Qt tells of it later, and under Wine 10 not always (windowStateChanged).
        if (IsIconic(hwnd)) {
          self->HideOwned();
        } else {
          self->ShowOwned();
        }
        break;
      case WM_NCDESTROY:
        RemoveWindowSubclass(hwnd, &PassActivationOn, id);
        break;
      default:
        break;
    }
    return DefSubclassProc(hwnd, message, wparam, lparam);
  }

  static bool OnShow(const QWindow* window) {
    return window != nullptr && window->isVisible() && window->handle() != nullptr &&
           IsWindowVisible(Hwnd(*window));
  }

  // The box on show, else the window the user was in, else the main window.
  QWindow* NextActive() const {
    if (const QWidget* modal = QApplication::activeModalWidget();
        modal != nullptr && OnShow(modal->windowHandle())) {
      return modal->windowHandle();
    }
    for (auto window = recent_.rbegin(); window != recent_.rend(); ++window) {
      if (OnShow(*window)) {
        return *window;
      }
    }
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (qobject_cast<QMainWindow*>(widget) != nullptr && OnShow(widget->windowHandle())) {
        return widget->windowHandle();
      }
    }
    return nullptr;
  }

  void HideOwned() {
    if (!hidden_.empty()) {
      return;
    }
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
      if (window->transientParent() == &window_ && window->handle() != nullptr &&
          IsWindowVisible(Hwnd(*window))) {
        ShowWindow(Hwnd(*window), SW_HIDE);
        hidden_.push_back(window);
      }
    }
    // The keyboard stays with the minimised application window, as on Windows, not with a window
    // that is hidden: a key would act in it (F2's chooser, at the screen's corner).
    const HWND focus = GetFocus();
    if (focus != nullptr && !IsWindowVisible(focus)) {
      SetFocus(Hwnd(window_));
    }
  }

  void ShowOwned() {
    if (hidden_.empty()) {
      return;
    }
    for (const QPointer<QWindow>& window : hidden_) {
      if (window != nullptr && window->isVisible() && window->handle() != nullptr) {
        ShowWindow(Hwnd(*window), SW_SHOWNOACTIVATE);
      }
    }
    hidden_.clear();
  }

  QWindow window_;
  std::vector<QPointer<QWindow>> recent_;
  std::vector<QPointer<QWindow>> hidden_;
};

// A window that cannot be resized gets the thin frame of one (no thick frame, which Qt gives every
// window that is not a dialog of fixed size), and its window menu offers neither sizing nor
// maximising.
void KeepToItsSize(const QWindow& window) {
  const HWND hwnd = Hwnd(window);
  const LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_STYLE);
  const LONG_PTR wanted =
      (style | WS_DLGFRAME) & ~static_cast<LONG_PTR>(WS_THICKFRAME | WS_MAXIMIZEBOX);
  if (wanted != style) {
    SetWindowLongPtrW(hwnd, GWL_STYLE, wanted);
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  }
  if (HMENU menu = GetSystemMenu(hwnd, FALSE)) {
    for (const UINT command : {SC_SIZE, SC_MAXIMIZE}) {
      DeleteMenu(menu, command, MF_BYCOMMAND);
    }
  }
}

// Makes the main window (the program's QMainWindow) owned by the application window before it is
// first shown, and shows the application window with it.
class MainWindowWatch final : public QObject {
 public:
  using QObject::QObject;

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Show && event->type() != QEvent::Hide) {
      return false;
    }
    auto* main = qobject_cast<QMainWindow*>(watched);
    if (main == nullptr || !main->isWindow()) {
      return false;
    }
    if (event->type() == QEvent::Show) {
      ApplicationWindow& application = ApplicationWindow::Instance();
      application.Own(*main);
      KeepToItsSize(*main->windowHandle());
      application.Show(main->windowIconText().isEmpty() ? main->windowTitle()
                                                        : main->windowIconText());
    } else {
      // Once the hiding (a close) is through, and unless the window came back meanwhile.
      QMetaObject::invokeMethod(
          this,
          [window = QPointer<QMainWindow>(main)] {
            if (window == nullptr || !window->isVisible()) {
              ApplicationWindow::Instance().Close();
            }
          },
          Qt::QueuedConnection);
    }
    return false;
  }
};

void WatchForTheMainWindow() {
  qApp->installEventFilter(new MainWindowWatch(qApp));
}
Q_COREAPP_STARTUP_FUNCTION(WatchForTheMainWindow)

// Owns a companion window by the application window each time it is shown, and keeps it to a
// caption with a close box, in its kind of frame.
class CompanionHints final : public QObject {
 public:
  CompanionHints(QWidget& window, CompanionFrame frame)
      : QObject(&window), window_(window), frame_(frame) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &window_ && event->type() == QEvent::Show) {
      ApplicationWindow::Instance().Own(window_);
      AskForCloseBoxOnly(*window_.windowHandle());
      Frame();
    }
    return false;
  }

 private:
  void Frame() {
    const HWND hwnd = Hwnd(*window_.windowHandle());
    const LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_EXSTYLE);
    const LONG_PTR wanted =
        style | (frame_ == CompanionFrame::Tool ? WS_EX_TOOLWINDOW : WS_EX_DLGMODALFRAME);
    if (wanted != style) {
      SetWindowLongPtrW(hwnd, GWL_EXSTYLE, wanted);
      SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    }
    if (frame_ == CompanionFrame::Dialog) {
      // A dialog's frame shows the icon that the window was given, and Qt gives each window the
      // program's: none.
      SendMessageW(hwnd, WM_SETICON, ICON_SMALL, 0);
      SendMessageW(hwnd, WM_SETICON, ICON_BIG, 0);
    }
  }

  QWidget& window_;
  const CompanionFrame frame_;
};

}  // namespace

void MakeCompanion(QWidget& window, const QWidget& /*main*/, CompanionFrame frame) {
  // Windows keeps owned windows on their owner's virtual desktop itself.
  window.installEventFilter(new CompanionHints(window, frame));
}

void UseSystemFontsQtDraws() {
  for (const char* kind : {static_cast<const char*>(nullptr), "QMenu", "QMenuBar", "QStatusBar",
                           "QMessageBox", "QMessageBoxLabel", "QTipLabel"}) {
    QFont font = kind != nullptr ? QApplication::font(kind) : QApplication::font();
    const QString drawn = QFontInfo(font).family();
    if (drawn.compare(font.family(), Qt::CaseInsensitive) == 0 &&
        QFontDatabase::isScalable(drawn)) {
      continue;
    }
    font.setFamilies(look::MsSansSerif(11).families());
    if (kind != nullptr) {
      QApplication::setFont(font, kind);
    } else {
      QApplication::setFont(font);
    }
  }
}

bool UsesSystemChooser() {
  return true;
}

QString GamesFolder() {
  return QStringLiteral("C:/Games/Tiveron");
}

bool IsMinimised(const QWidget& window) {
  if (window.isMinimized() || ApplicationWindow::Instance().Minimised()) {
    return true;
  }
  const QWindow* handle = window.windowHandle();
  return handle != nullptr && handle->handle() != nullptr && IsIconic(Hwnd(*handle));
}

bool TellsWindowState(const QByteArray& type, const void* message) {
  if (type != "windows_generic_MSG") {
    return false;
  }
  const UINT kind = static_cast<const MSG*>(message)->message;
  return kind == WM_SIZE || kind == WM_SHOWWINDOW || kind == WM_WINDOWPOSCHANGED;
}

void native::BringBack(QWidget& window) {
  ApplicationWindow::Instance().Restore();
  const QWindow* handle = window.windowHandle();
  if (window.isVisible() && handle != nullptr && handle->handle() != nullptr &&
      !IsWindowVisible(Hwnd(*handle))) {
    ShowWindow(Hwnd(*handle), SW_SHOWNA);
  }
}

bool native::OnMainWorkspace(const QWidget& /*window*/) {
  // Windows keeps owned windows on their owner's virtual desktop itself.
  return true;
}

QMargins FrameExtents(const QWindow& window) {
  return window.handle() != nullptr ? window.frameMargins() : QMargins();
}

void PlaceAt(const QWindow& window, const QPoint& place) {
  if (window.handle() == nullptr || window.position() == place) {
    return;
  }
  // Qt keeps a window's place in its own units (scaled for the monitor's DPI): it moves it.
  const_cast<QWindow&>(window).setPosition(place);
}

void AskForCloseBoxOnly(const QWindow& window) {
  if (window.handle() == nullptr) {
    return;
  }
  const HWND hwnd = Hwnd(window);
  const LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_STYLE);
  const LONG_PTR wanted = (style | WS_CAPTION | WS_SYSMENU | WS_BORDER) &
                          ~static_cast<LONG_PTR>(WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
  if (wanted != style) {
    SetWindowLongPtrW(hwnd, GWL_STYLE, wanted);
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  }
  // The close box needs the window menu's style; the menu keeps nothing but moving and closing.
  if (HMENU menu = GetSystemMenu(hwnd, FALSE)) {
    for (const UINT command : {SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE, SC_RESTORE}) {
      DeleteMenu(menu, command, MF_BYCOMMAND);
    }
  }
}

InputEvent ReadInputEvent(const QByteArray& type, const void* message) {
  if (type != "windows_generic_MSG") {
    return {};
  }
  const MSG* msg = static_cast<const MSG*>(message);
  const WId window = reinterpret_cast<WId>(msg->hwnd);
  switch (msg->message) {
    case WM_ACTIVATE:
      return {LOWORD(msg->wParam) == WA_INACTIVE ? InputEvent::Lost : InputEvent::Took, window};
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
      return {InputEvent::Took, window};
    case WM_SETCURSOR:
      // A press on a window that a modal window blocks: Qt disables such a window, which then gets
      // no button message, only this one.
      if (static_cast<short>(LOWORD(msg->lParam)) == HTERROR &&
          (HIWORD(msg->lParam) == WM_LBUTTONDOWN || HIWORD(msg->lParam) == WM_RBUTTONDOWN ||
           HIWORD(msg->lParam) == WM_MBUTTONDOWN)) {
        return {InputEvent::Took, window};
      }
      return {};
    default:
      return {};
  }
}

void Withdraw(QWidget& window) {
  const QWindow* handle = window.windowHandle();
  if (handle != nullptr && handle->handle() != nullptr) {
    ShowWindow(Hwnd(*handle), SW_HIDE);
  }
}

bool ListenToAllInput() {
  // Qt hears of the presses that reach the program's own windows, and nothing here of others.
  return false;
}

}  // namespace desktop
