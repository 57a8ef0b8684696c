#include "ui/WindowFlow.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QWidget>
#include <QWindow>
#include <utility>

#include "ui/desktop/Desktop.h"
#include "ui/Timings.h"

namespace {

WindowFlow* the_flow = nullptr;

HandBackRules::WindowId IdOf(const QWidget* window) {
  return reinterpret_cast<HandBackRules::WindowId>(window);
}

bool IsPopUp(Qt::WindowType type) {
  return type == Qt::Popup || type == Qt::ToolTip;
}

// Whether `window` is one that `modal` blocks: not the modal window itself nor one of its own
// pop-ups or dialogs.
bool IsBlockedBy(const QWindow* window, const QWindow* modal) {
  if (IsPopUp(window->type())) {
    return false;
  }
  for (const QWindow* w = window; w != nullptr; w = w->transientParent()) {
    if (w == modal) {
      return false;
    }
  }
  return true;
}

void Activate(QWidget& window, QWidget* control) {
  window.raise();
  window.activateWindow();
  if (control != nullptr && control->window() == &window) {
    control->setFocus(Qt::ActiveWindowFocusReason);
  }
}

}  // namespace

WindowFlow::WindowFlow() {
  the_flow = this;
  connect(qApp, &QGuiApplication::focusWindowChanged, this, &WindowFlow::FocusMoved);
  return_to_modal_.setSingleShot(true);
  return_to_modal_.setInterval(timings::ReturnToModalDelay);
  connect(&return_to_modal_, &QTimer::timeout, this, &WindowFlow::ReturnToModal);
  qApp->installNativeEventFilter(this);
  if (QGuiApplication::platformName() == QLatin1String("xcb")) {
    desktop::ListenToAllInput();
  }
}

WindowFlow::~WindowFlow() {
  qApp->removeNativeEventFilter(this);
  the_flow = nullptr;
}

WindowFlow& WindowFlow::Instance() {
  return *the_flow;
}

void WindowFlow::Notice(QObject* receiver, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
      if (event->spontaneous()) {
        rules_.KeyOrButtonPressed();
      }
      break;
    case QEvent::Show:
    case QEvent::Hide:
      if (receiver->isWidgetType() && !event->spontaneous()) {
        const auto* widget = static_cast<const QWidget*>(receiver);
        if (!widget->isWindow() || IsPopUp(widget->windowType())) {
          break;
        }
        if (event->type() == QEvent::Show) {
          rules_.WindowShown();
        } else if (widget->windowModality() != Qt::NonModal) {
          rules_.ModalClosed();
        }
      }
      break;
    case QEvent::WindowStateChange:
      // The window manager may tell of the minimised modal window after it has focused another.
      if (receiver == QApplication::activeModalWidget()) {
        ReturnToModalSoon();
      }
      if (receiver == main_) {
        FollowMainWindowState();
      }
      break;
    default:
      break;
  }
}

int WindowFlow::RunModal(QDialog& dialog) {
  const QPointer<QWidget> window = UsersWindow();
  const QPointer<QWidget> control = window != nullptr ? window->focusWidget() : nullptr;
  dialog.setWindowModality(Qt::ApplicationModal);
  // A box belongs to the window the user works in, which window managers keep it in front of,
  // also where that window lies above the main window; a dialog with a parent (the chooser, the
  // main window's) belongs to its parent.
  if (window != nullptr && dialog.parentWidget() == nullptr) {
    desktop::BelongTo(dialog, *window);
  }
  const int result = dialog.exec();
  // A pop-up grabs the pointer and the keyboard: left over, it would swallow the next click.
  while (QWidget* popup = QApplication::activePopupWidget()) {
    popup->hide();
  }
  // Left alone, Qt and the window manager hand the focus to the dialog's owner or the main window.
  if (window != nullptr && desktop::IsOnShow(*window)) {
    HandBack(*window, control);
  }
  return result;
}

void WindowFlow::SetMainWindow(QWidget& main, Companions companions) {
  main_ = &main;
  companions_ = std::move(companions);
  main_minimised_ = false;
  hidden_with_main_.clear();
  modal_with_main_ = nullptr;
}

bool WindowFlow::nativeEventFilter(const QByteArray& type, void* message, qintptr*) {
  const desktop::InputEvent input = desktop::ReadInputEvent(type, message);
  switch (input.kind) {
    case desktop::InputEvent::Pressed:
      rules_.KeyOrButtonPressed();
      // Asked for by the program alone, not by Qt.
      return true;
    case desktop::InputEvent::Took:
      x_focus_ = input.window;
      ReturnToModalSoon();
      break;
    case desktop::InputEvent::Lost:
      if (input.window == x_focus_) {
        x_focus_ = 0;
      }
      break;
    case desktop::InputEvent::Other:
      break;
  }
  // Qt's own record of a window's state is updated after this, and now and then misses a
  // minimising.
  if (desktop::TellsWindowState(type, message)) {
    ReturnToModalSoon();
    if (main_ != nullptr) {
      QMetaObject::invokeMethod(this, &WindowFlow::FollowMainWindowState, Qt::QueuedConnection);
    }
  }
  return false;
}

QWidget* WindowFlow::UsersWindow() const {
  // The active window is not yet the one the user worked in when a box follows the chooser.
  if (users_window_ != nullptr) {
    return users_window_;
  }
  if (QWidget* active = QApplication::activeWindow()) {
    return active;
  }
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->isVisible() && widget->windowType() == Qt::Window &&
        widget->windowHandle() != nullptr && widget->windowHandle()->transientParent() == nullptr) {
      return widget;
    }
  }
  return nullptr;
}

void WindowFlow::HandBack(QWidget& window, QWidget* control) {
  if (!rules_.HandBack(IdOf(&window))) {
    return;
  }
  // Qt may already have activated the dialog's owner on hiding it; a box that follows at once
  // still belongs to the window the user worked in.
  users_window_ = &window;
  handed_window_ = &window;
  handed_control_ = control;
  Activate(window, control);
}

void WindowFlow::FocusMoved(QWindow* focus) {
  if (focus == nullptr || IsPopUp(focus->type()) || focus->modality() != Qt::NonModal) {
    return;
  }
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->windowHandle() != focus) {
      continue;
    }
    const bool handed_on_show = handed_window_ != nullptr && handed_window_->isVisible();
    if (rules_.FocusMoved(IdOf(widget), handed_on_show) == HandBackRules::Step::AskAgain) {
      Activate(*handed_window_, handed_control_);
      return;
    }
    users_window_ = widget;
    return;
  }
}

void WindowFlow::ReturnToModalSoon() {
  if (QApplication::activeModalWidget() != nullptr) {
    return_to_modal_.start();
  }
}

void WindowFlow::ReturnToModal() {
  QWidget* modal = QApplication::activeModalWidget();
  if (modal == nullptr || modal->windowHandle() == nullptr) {
    return;
  }
  const bool minimised = desktop::IsMinimised(*modal);
  for (QWidget* window : QApplication::topLevelWidgets()) {
    QWindow* handle = window->windowHandle();
    if (window == modal || handle == nullptr || handle->handle() == nullptr ||
        !IsBlockedBy(handle, modal->windowHandle())) {
      continue;
    }
    if (desktop::IsOnShow(*window) && (handle->winId() == x_focus_ || minimised)) {
      desktop::ShowActive(*modal);
      return;
    }
  }
}

void WindowFlow::FollowMainWindowState() {
  if (main_ == nullptr) {
    return;
  }
  const bool minimised = main_->isVisible() && desktop::IsMinimised(*main_);
  if (minimised != main_minimised_) {
    main_minimised_ = minimised;
    GoWithMainWindow(minimised);
  }
}

void WindowFlow::GoWithMainWindow(bool minimised) {
  if (minimised) {
    hidden_with_main_.clear();
    for (QWidget* window : companions_()) {
      if (window != nullptr && desktop::IsOnShow(*window)) {
        window->hide();
        hidden_with_main_.emplace_back(window);
      }
    }
    // A box or the chooser goes too, whichever window it belongs to, and stays modal: one that
    // belongs to a hidden companion would stay on screen alone (all six window managers), and
    // KWin leaves one that belongs to the minimised main window on screen. One that the window
    // manager minimised along (openbox) is left to it.
    modal_with_main_ = QApplication::activeModalWidget();
    if (modal_with_main_ != nullptr && desktop::IsOnShow(*modal_with_main_)) {
      desktop::Withdraw(*modal_with_main_);
    }
    return;
  }
  for (QWidget* window : hidden_with_main_) {
    if (window == nullptr) {
      continue;
    }
    // The restored main window stays the active one, unless a modal window came back with it.
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    window->show();
    window->setAttribute(Qt::WA_ShowWithoutActivating, false);
  }
  hidden_with_main_.clear();
  if (modal_with_main_ != nullptr && modal_with_main_ == QApplication::activeModalWidget()) {
    desktop::ShowActive(*modal_with_main_);
  }
  modal_with_main_ = nullptr;
}

int ExecModal(QDialog& dialog) {
  return WindowFlow::Instance().RunModal(dialog);
}
