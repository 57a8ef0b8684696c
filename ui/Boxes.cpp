#include "ui/Boxes.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QIcon>
#include <QLayout>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QShowEvent>
#include <QWindow>

#include "ui/Look.h"
#include "ui/Timings.h"
#include "ui/WindowFlow.h"
#include "ui/desktop/Desktop.h"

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
