#include "ui/Boxes.h"

#include <QDeadlineTimer>
#include <QDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QIcon>
#include <QLayout>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QShowEvent>
#include <QWindow>
#include <cstdint>

#include "ui/Desktop.h"
#include "ui/Look.h"
#include "ui/Timings.h"

namespace {

// The frame that the window manager gives a window of the program, as far as one is known.
QMargins FrameOfAnyWindow() {
  for (QWindow* window : QGuiApplication::topLevelWindows()) {
    const QMargins frame = window->isExposed() ? desktop::FrameExtents(*window) : QMargins();
    if (!frame.isNull()) {
      return frame;
    }
  }
  return {};
}

// A message box whose frame stands in the middle of the screen and which is wide enough for its
// whole caption in the window manager's title bar.
class TBox final : public QMessageBox {
 public:
  TBox(Icon icon, const QString& text)
      : QMessageBox(icon, QString::fromUtf8(look::ApplicationTitle), text, NoButton, nullptr,
                    Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                        Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    // No icon in the title bar: a window manager draws the program's icon unless the window
    // brings one of its own.
    QPixmap none(16, 16);
    none.fill(Qt::transparent);
    setWindowIcon(QIcon(none));
  }

 protected:
  // The box is centred by its last size at each of these moments, each needed where said:
  // - when it is shown, before it is mapped, by the frame of another of the program's windows,
  //   so that it comes up in the middle (all window managers);
  // - when it has sized itself again once shown (QMessageBox lays itself out anew on showing);
  // - when the window manager has moved it or made it active, a few times at most: once framed,
  //   its own frame is known, which may differ from the guess (mutter's and marco's dialog
  //   frames), and a window manager may place it itself while it takes it up, after what the
  //   box asked, and let pass a request that comes meanwhile (KWin, now and then: in the
  //   screen's corner).
  bool event(QEvent* event) override {
    const bool done = QMessageBox::event(event);
    switch (event->type()) {
      case QEvent::LayoutRequest:
        // QMessageBox sizes itself to its contents here and on showing.
        FitCaption();
        break;
      case QEvent::Resize:
        // The window manager may still confirm an earlier size after the box gave itself
        // another: the box goes by the last size it gave itself.
        if (!event->spontaneous()) {
          size_ = static_cast<QResizeEvent*>(event)->size();
          CentreSoon();
        }
        break;
      case QEvent::Move:
        if (event->spontaneous() && ++placings_ <= timings::BoxPlacings) {
          CentreSoon();
        }
        break;
      case QEvent::WindowActivate:
        if (++placings_ <= timings::BoxPlacings) {
          CentreSoon();
        }
        break;
      default:
        break;
    }
    return done;
  }

  void showEvent(QShowEvent* event) override {
    QMessageBox::showEvent(event);
    FitCaption();
    if (QWindow* window = windowHandle()) {
      placings_ = 0;
      desktop::AskForCloseBoxOnly(*window);
      Centre();
    }
  }

 private:
  // The caption in a bold system font, and room for the title bar's icon and its three window
  // buttons on either side, each about as wide as the bar is high, and a margin: a title bar may
  // centre the caption between its two ends (KWin's Breeze), not only after the icon.
  void FitCaption() {
    QFont caption_font = QApplication::font();
    caption_font.setBold(true);
    const QFontMetrics caption(caption_font);
    const int bar = caption.height() + 8;
    const int needed = caption.horizontalAdvance(windowTitle()) + 9 * bar;
    if (width() >= needed) {
      return;
    }
    const int height =
        layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(needed) : this->height();
    setFixedSize(needed, height);
  }

  // The frame is guessed from another window of the program until the window manager has framed
  // this one. The box is placed by its own top-left corner, which every window manager keeps
  // where it is asked to; where a frame's corner is asked for, window managers differ in how
  // they read the frame.
  // Once the event at hand is done with.
  void CentreSoon() {
    if (isVisible() && windowHandle() != nullptr) {
      QMetaObject::invokeMethod(this, &TBox::Centre, Qt::QueuedConnection);
    }
  }

  void Centre() {
    const QMargins told = desktop::FrameExtents(*windowHandle());
    const QMargins frame = told.isNull() ? FrameOfAnyWindow() : told;
    const QSize inner = size_.isValid() ? size_ : size();
    const QSize outer = inner.grownBy(frame);
    const QRect area = screen()->geometry();
    const QPoint place(area.x() + (area.width() - outer.width()) / 2 + frame.left(),
                       area.y() + (area.height() - outer.height()) / 2 + frame.top());
    desktop::PlaceAt(*windowHandle(), place);
  }

  QSize size_;
  // How often the box has asked again to be centred since it was shown.
  int placings_ = 0;
};

void ShowBox(QMessageBox::Icon icon, const QString& text) {
  // No parent: the box belongs to no one window.
  TBox box(icon, text);
  box.setTextFormat(Qt::PlainText);
  QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
  box.setDefaultButton(ok);
  box.setEscapeButton(ok);
  ExecModal(box);
}

// Whether `window` is one that `modal` blocks: not the modal window itself nor one of its own
// pop-ups or dialogs.
bool IsBlockedBy(const QWindow* window, const QWindow* modal) {
  if (window->type() == Qt::Popup || window->type() == Qt::ToolTip) {
    return false;
  }
  for (const QWindow* w = window; w != nullptr; w = w->transientParent()) {
    if (w == modal) {
      return false;
    }
  }
  return true;
}

// The one model of the window the user works in, and of the hand-back after a modal window.
//
// The window the user works in is the last window of the program, other than a modal window or a
// pop-up, that had the focus; before any had it (a command run as the program starts), the active
// one, else the main window: the one on show that belongs to no other.
//
// When a box or the chooser closes, the program hands the user back to that window and the control
// that had the focus in it. Where the window manager then focuses another window of the program of
// its own accord, the program asks again, for one second at most and three times at most: xfwm4
// may focus the main window just after a box over the search window has closed, also after it has
// given the focus where the program asked. The hand-back ends at once when the user presses any
// key or mouse button, wherever it lands (a shortcut, a click in any window, on a title bar or the
// task bar, Alt+Tab: desktop::InputEvent::Pressed, and Qt's own key and button events where the
// window system tells no more), and when the program shows a window itself (F1's About window, the
// find button's search window): whatever the user or the program does first wins, and the program
// never takes it back.
class UsersWindow {
 public:
  QWidget* Current() const {
    // The active window is not yet the one the user worked in when a box follows the chooser.
    if (window_ != nullptr) {
      return window_;
    }
    if (QWidget* active = QApplication::activeWindow()) {
      return active;
    }
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (widget->isVisible() && widget->windowType() == Qt::Window &&
          widget->windowHandle() != nullptr &&
          widget->windowHandle()->transientParent() == nullptr) {
        return widget;
      }
    }
    return nullptr;
  }

  // After a modal window closed: hands the user back to `window` and `control`, unless the user or
  // the program did something since it closed (a key pressed with the one that closed it is
  // handled after the close).
  void HandBack(QWidget& window, QWidget* control) {
    if (acts_ != acts_at_close_) {
      return;
    }
    // Qt may already have activated the dialog's owner on hiding it; a box that follows at once
    // still belongs to the window the user worked in.
    window_ = &window;
    pending_ = {&window, control, QDeadlineTimer(timings::HandBackTime), 0};
    Activate(window, control);
  }

  // The user pressed a key or a button, or the program showed a window.
  void Acted() {
    ++acts_;
    pending_ = {};
  }

  // A modal window was hidden.
  void ModalClosed() { acts_at_close_ = acts_; }

  // The program's focus went to `focus`.
  void FocusMoved(QWindow* focus) {
    if (focus == nullptr || focus->type() == Qt::Popup || focus->type() == Qt::ToolTip ||
        focus->modality() != Qt::NonModal) {
      return;
    }
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (widget->windowHandle() != focus) {
        continue;
      }
      if (pending_.window != nullptr && widget != pending_.window && !pending_.until.hasExpired() &&
          pending_.asked < timings::HandBackTries && pending_.window->isVisible()) {
        ++pending_.asked;
        Activate(*pending_.window, pending_.control);
        return;
      }
      if (widget != pending_.window) {
        pending_ = {};
      }
      window_ = widget;
      return;
    }
  }

 private:
  static void Activate(QWidget& window, QWidget* control) {
    window.raise();
    window.activateWindow();
    if (control != nullptr && control->window() == &window) {
      control->setFocus(Qt::ActiveWindowFocusReason);
    }
  }

  QPointer<QWidget> window_;
  // How often the user or the program has acted, in all and when a modal window last closed.
  std::uint64_t acts_ = 0;
  std::uint64_t acts_at_close_ = 0;
  struct HandingBack {
    QPointer<QWidget> window;
    QPointer<QWidget> control;
    QDeadlineTimer until;
    int asked = 0;
  };
  HandingBack pending_;
};

UsersWindow& TheUsersWindow() {
  static UsersWindow users;
  return users;
}

}  // namespace

void ShowMessageBox(const QString& text) {
  ShowBox(QMessageBox::NoIcon, text);
}

void ShowErrorBox(const QString& text) {
  ShowBox(QMessageBox::Critical, WithPeriod(text));
}

QString WithPeriod(QString text) {
  if (!text.isEmpty() && text.back().unicode() > u'.') {
    text += u'.';
  }
  return text;
}

int ExecModal(QDialog& dialog) {
  UsersWindow& users = TheUsersWindow();
  const QPointer<QWidget> window = users.Current();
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
    users.HandBack(*window, control);
  }
  return result;
}

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName(QStringLiteral("tiveron-viewer"));
  setDesktopFileName(QStringLiteral("tiveron-viewer"));
  setWindowIcon(QIcon(look::Picture("icon")));
  // The program speaks only Russian, so Qt does too, whatever the locale says: its own texts, and
  // the names of file types in the chooser, which Qt takes in the language of the default locale.
  QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
  // Qt's base catalogue itself: "qt_ru" only names it and the catalogues of Qt's other modules,
  // and fails to load when one of those is not installed. Beside the program first, where a
  // folder of the program ships it, then where Qt keeps its own.
  for (const QString& folder : {applicationDirPath() + QStringLiteral("/translations"),
                                QLibraryInfo::path(QLibraryInfo::TranslationsPath)}) {
    if (qt_texts_.load(QStringLiteral("qtbase_ru"), folder)) {
      installTranslator(&qt_texts_);
      break;
    }
  }
  desktop::UseSystemFontsQtDraws();
  connect(this, &QGuiApplication::focusWindowChanged, this,
          [](QWindow* focus) { TheUsersWindow().FocusMoved(focus); });
  return_to_modal_.setSingleShot(true);
  return_to_modal_.setInterval(timings::ReturnToModalDelay);
  connect(&return_to_modal_, &QTimer::timeout, this, &TApplication::ReturnToModal);
  installNativeEventFilter(this);
  if (platformName() == QLatin1String("xcb")) {
    desktop::ListenToAllInput();
  }
}

TApplication::~TApplication() {
  removeNativeEventFilter(this);
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
      if (event->spontaneous()) {
        TheUsersWindow().Acted();
      }
      break;
    case QEvent::Show:
    case QEvent::Hide:
      if (receiver->isWidgetType() && !event->spontaneous()) {
        const auto* widget = static_cast<const QWidget*>(receiver);
        if (!widget->isWindow() || widget->windowType() == Qt::Popup ||
            widget->windowType() == Qt::ToolTip) {
          break;
        }
        if (event->type() == QEvent::Show) {
          TheUsersWindow().Acted();
        } else if (widget->windowModality() != Qt::NonModal) {
          TheUsersWindow().ModalClosed();
        }
      }
      break;
    case QEvent::WindowStateChange:
      // The window manager may tell of the minimised modal window after it has focused another.
      if (receiver == activeModalWidget()) {
        ReturnToModalSoon();
      }
      break;
    default:
      break;
  }
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& failure) {
    ShowErrorBox(QString::fromUtf8(failure.what()));
    return true;
  }
}

bool TApplication::nativeEventFilter(const QByteArray& type, void* message, qintptr*) {
  const desktop::InputEvent input = desktop::ReadInputEvent(type, message);
  switch (input.kind) {
    case desktop::InputEvent::Pressed:
      TheUsersWindow().Acted();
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
  // Qt's own record of a window's state now and then misses a minimising.
  if (activeModalWidget() != nullptr && desktop::TellsWindowState(type, message)) {
    ReturnToModalSoon();
  }
  return false;
}

void TApplication::ReturnToModalSoon() {
  if (activeModalWidget() != nullptr) {
    return_to_modal_.start();
  }
}

void TApplication::ReturnToModal() {
  QWidget* modal = activeModalWidget();
  if (modal == nullptr || modal->windowHandle() == nullptr) {
    return;
  }
  const bool minimised = desktop::IsMinimised(*modal);
  for (QWidget* window : topLevelWidgets()) {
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
