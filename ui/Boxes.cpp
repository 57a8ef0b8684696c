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

#include "ui/Desktop.h"
#include "ui/Look.h"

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
  bool event(QEvent* event) override {
    const bool done = QMessageBox::event(event);
    // QMessageBox sizes itself to its contents here and on showing.
    if (event->type() == QEvent::LayoutRequest) {
      FitCaption();
    }
    // A window manager may place the box itself while it takes it up, after what the box asked,
    // and let pass a request that comes meanwhile (KWin, now and then: in the screen's corner).
    // Once it has moved the box or made it active, the box asks again, a few times at most.
    if ((event->type() == QEvent::WindowActivate ||
         (event->type() == QEvent::Move && event->spontaneous())) &&
        windowHandle() != nullptr && ++placings_ <= 5) {
      QMetaObject::invokeMethod(this, &TBox::Centre, Qt::QueuedConnection);
    }
    return done;
  }

  void showEvent(QShowEvent* event) override {
    QMessageBox::showEvent(event);
    FitCaption();
    if (QWindow* window = windowHandle()) {
      placings_ = 0;
      desktop::AskForCloseBoxOnly(*window);
      window->installEventFilter(this);
      Centre();
    }
  }

  void resizeEvent(QResizeEvent* event) override {
    QMessageBox::resizeEvent(event);
    // The box may size itself again once shown, and the window manager may still confirm an
    // earlier size after that: the box is placed by the last size it gave itself, once the
    // event at hand is done with.
    if (!event->spontaneous()) {
      size_ = event->size();
      if (isVisible() && windowHandle() != nullptr) {
        QMetaObject::invokeMethod(this, &TBox::Centre, Qt::QueuedConnection);
      }
    }
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    // Only a framed window knows its frame: the first placement may have guessed it.
    if (event->type() == QEvent::Expose && watched == windowHandle() &&
        windowHandle()->isExposed()) {
      windowHandle()->removeEventFilter(this);
      Centre();
    }
    return QMessageBox::eventFilter(watched, event);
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

// The window the user last worked in: the last window of the program that had the focus, other
// than a modal window or a pop-up.
QPointer<QWidget>& WorkWindow() {
  static QPointer<QWidget> window;
  return window;
}

// Where a closed modal window hands the user back to, for a moment after it closed or until the
// user does something. When the modal window is gone, a window manager may focus a window of its
// own choice (xfwm4: the main window), also after it has given the focus where the program asked:
// then the program asks again, a few times at most.
struct HandBack {
  QPointer<QWidget> window;
  QPointer<QWidget> control;
  QDeadlineTimer until;
  int asked = 0;
};
HandBack& PendingHandBack() {
  static HandBack hand_back;
  return hand_back;
}

// The window that `window` belongs to for the window manager, through its owners; `window` when
// it belongs to none.
QWidget* ProgramWindow(QWidget* window) {
  if (window == nullptr || window->windowHandle() == nullptr) {
    return nullptr;
  }
  const QWindow* top = window->windowHandle();
  while (top->transientParent() != nullptr) {
    top = top->transientParent();
  }
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->windowHandle() == top) {
      return widget;
    }
  }
  return window;
}

void Activate(QWidget& window, QWidget* control) {
  window.raise();
  window.activateWindow();
  if (control != nullptr && control->window() == &window) {
    control->setFocus(Qt::ActiveWindowFocusReason);
  }
}

void FollowWorkWindow(QWindow* focus) {
  if (focus == nullptr || focus->type() == Qt::Popup || focus->type() == Qt::ToolTip ||
      focus->modality() != Qt::NonModal) {
    return;
  }
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->windowHandle() != focus) {
      continue;
    }
    HandBack& pending = PendingHandBack();
    if (widget == pending.window) {
      WorkWindow() = widget;
    } else if (pending.window != nullptr && !pending.until.hasExpired() && ++pending.asked <= 3 &&
               pending.window->isVisible()) {
      Activate(*pending.window, pending.control);
    } else {
      pending = {};
      WorkWindow() = widget;
    }
    return;
  }
}

// The window the user works in, as far as the program knows: the last one that had the focus,
// else the active one, else, before any window of the program has had the focus (a command run as
// the program starts), the one on show that belongs to no other.
QWidget* UserWindow() {
  // The active window is not yet the one the user worked in when a box follows the chooser.
  if (WorkWindow() != nullptr) {
    return WorkWindow();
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
  const QPointer<QWidget> window = UserWindow();
  const QPointer<QWidget> control = window != nullptr ? window->focusWidget() : nullptr;
  dialog.setWindowModality(Qt::ApplicationModal);
  // Owned by the main window, which the other windows belong to: window managers keep it in
  // front of all of them, and one that minimises a box minimises the whole program with it
  // (openbox, KWin), so that the program comes back whole from the task bar.
  if (QWidget* owner = ProgramWindow(window)) {
    desktop::BelongTo(dialog, *owner);
  }
  const int result = dialog.exec();
  // A pop-up grabs the pointer and the keyboard: left over, it would swallow the next click.
  while (QWidget* popup = QApplication::activePopupWidget()) {
    popup->hide();
  }
  // Left alone, Qt and the window manager hand the focus to the dialog's owner or the main window.
  if (window != nullptr && window->isVisible() && !window->isMinimized()) {
    // Qt may already have activated the dialog's owner on hiding it; a box that follows at once
    // still belongs to the window the user worked in.
    WorkWindow() = window;
    PendingHandBack() = {window, control, QDeadlineTimer(1000)};
    Activate(*window, control);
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
  if (qt_texts_.load(QStringLiteral("qt_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    installTranslator(&qt_texts_);
  }
  connect(this, &QGuiApplication::focusWindowChanged, this, &FollowWorkWindow);
  // A window manager that minimises a modal window with its owner (openbox, KWin) may tell of the
  // modal window first: the owner's state is looked at once both have been told.
  lone_modal_check_.setSingleShot(true);
  lone_modal_check_.setInterval(300);
  connect(&lone_modal_check_, &QTimer::timeout, this, &TApplication::BringBackLoneModal);
  if (platformName() == QLatin1String("xcb")) {
    installNativeEventFilter(this);
  }
}

TApplication::~TApplication() {
  removeNativeEventFilter(this);
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
  // What the user does from now on is theirs to say: a closed modal window hands back no more.
  if ((event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonPress) &&
      event->spontaneous()) {
    PendingHandBack() = {};
  }
  // The window manager may tell of the minimised modal window after it has focused another one.
  if (event->type() == QEvent::WindowStateChange && receiver == activeModalWidget()) {
    ReturnToModalLater();
    lone_modal_check_.start();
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
  if (input.kind == desktop::InputEvent::Took) {
    x_focus_ = input.window;
    ReturnToModalLater();
  } else if (input.kind == desktop::InputEvent::Lost && input.window == x_focus_) {
    x_focus_ = 0;
  }
  // Qt's own record of a window's state now and then misses a minimising.
  if (activeModalWidget() != nullptr && desktop::TellsWindowState(type, message)) {
    lone_modal_check_.start();
  }
  return false;
}

void TApplication::ReturnToModalLater() {
  if (activeModalWidget() != nullptr) {
    QMetaObject::invokeMethod(this, &TApplication::ReturnToModal, Qt::QueuedConnection);
  }
}

void TApplication::ReturnToModal() {
  QWidget* modal = activeModalWidget();
  if (modal == nullptr || modal->windowHandle() == nullptr) {
    return;
  }
  for (QWindow* window : topLevelWindows()) {
    if (window->handle() != nullptr && window->winId() == x_focus_ &&
        IsBlockedBy(window, modal->windowHandle())) {
      desktop::ShowActive(*modal);
      return;
    }
  }
}

void TApplication::BringBackLoneModal() {
  QWidget* modal = activeModalWidget();
  if (modal == nullptr || modal->windowHandle() == nullptr || !desktop::IsMinimised(*modal)) {
    return;
  }
  for (QWidget* window : topLevelWidgets()) {
    if (window != modal && window->windowHandle() != nullptr &&
        IsBlockedBy(window->windowHandle(), modal->windowHandle()) && desktop::IsOnShow(*window)) {
      desktop::ShowActive(*modal);
      return;
    }
  }
}
