// The Win32 side of ui/Desktop.h. The program's windows are owned by one window of its own, the
// application window, as Windows programs of this kind have it: that window alone has the task-bar
// button, captioned with the main window's icon text (the application title); the windows it owns
// have none, any of them may be in front of the others, and minimising the application window
// hides them all at once. The application window has no size, so that only its button shows.
#include "ui/Desktop.h"

#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <QEvent>
#include <QMainWindow>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <QWindow>
#include <vector>

namespace desktop {
namespace {

HWND Hwnd(const QWindow& window) {
  return reinterpret_cast<HWND>(window.winId());
}

// The window that owns the program's windows and has its task-bar button.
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
    if (!window_.isVisible()) {
      window_.show();
      SetWindowPos(Hwnd(window_), nullptr, 0, 0, 0, 0, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
    }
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
  ApplicationWindow() : QObject(qApp) {
    window_.setFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                     Qt::WindowMinimizeButtonHint);
    window_.setGeometry(0, 0, 0, 0);
    // Windows hides the windows an application window owns while it is minimised; Wine does so
    // only for pop-ups. They are hidden and shown again here, unknown to Qt, which keeps them as
    // on show, as Windows does.
    QObject::connect(&window_, &QWindow::windowStateChanged, this, [this](Qt::WindowState state) {
      if (state == Qt::WindowMinimized) {
        HideOwned();
      } else {
        ShowOwned();
      }
    });
    // The application window takes the activation when its button is clicked; it hands it on to
    // the box on show, or else to the window that had it last.
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* focus) {
      if (focus != &window_) {
        if (focus != nullptr) {
          last_active_ = focus;
        }
        return;
      }
      QWidget* modal = QApplication::activeModalWidget();
      QWindow* next = modal != nullptr ? modal->windowHandle() : last_active_.data();
      if (next != nullptr && next->isVisible()) {
        next->requestActivate();
      }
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

  void HideOwned() {
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
      if (window->transientParent() == &window_ && window->handle() != nullptr &&
          IsWindowVisible(Hwnd(*window))) {
        ShowWindow(Hwnd(*window), SW_HIDE);
        hidden_.push_back(window);
      }
    }
  }

  void ShowOwned() {
    for (const QPointer<QWindow>& window : hidden_) {
      if (window != nullptr && window->isVisible() && window->handle() != nullptr) {
        ShowWindow(Hwnd(*window), SW_SHOWNOACTIVATE);
      }
    }
    hidden_.clear();
    if (last_active_ != nullptr && last_active_->isVisible()) {
      last_active_->requestActivate();
    }
  }

  QWindow window_;
  QPointer<QWindow> last_active_;
  std::vector<QPointer<QWindow>> hidden_;
};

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
// caption with a close box.
class CompanionHints final : public QObject {
 public:
  explicit CompanionHints(QWidget& window) : QObject(&window), window_(window) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &window_ && event->type() == QEvent::Show) {
      ApplicationWindow::Instance().Own(window_);
      AskForCloseBoxOnly(*window_.windowHandle());
    }
    return false;
  }

 private:
  QWidget& window_;
};

}  // namespace

void MakeCompanion(QWidget& window, const QWidget& /*main*/) {
  // Windows keeps owned windows on their owner's virtual desktop itself.
  window.installEventFilter(new CompanionHints(window));
}

void BelongTo(QWidget& window, const QWidget& owner) {
  window.winId();
  window.windowHandle()->setTransientParent(owner.window()->windowHandle());
}

bool IsOnShow(const QWidget& window) {
  return window.isVisible() && !IsMinimised(window);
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

void ShowActive(QWidget& window) {
  ApplicationWindow::Instance().Restore();
  const QWindow* handle = window.windowHandle();
  if (window.isVisible() && handle != nullptr && handle->handle() != nullptr &&
      !IsWindowVisible(Hwnd(*handle))) {
    ShowWindow(Hwnd(*handle), SW_SHOWNA);
  }
  window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
  window.show();
  window.raise();
  window.activateWindow();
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
