#include "ui/Hints.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>
#include <QVariant>
#include <QWidget>
#include <utility>

namespace {

constexpr char HintProperty[] = "hint";

}  // namespace

HintTracker::HintTracker(std::function<void(const QString&)> handler, QObject* parent)
    : QObject(parent), handler_(std::move(handler)) {
  QApplication::instance()->installEventFilter(this);
}

bool HintTracker::eventFilter(QObject* watched, QEvent* event) {
  // The pointer moved onto or off a control, or a window appeared or vanished under it: once the
  // events now waiting are dispatched, the control under it is looked up.
  const QEvent::Type type = event->type();
  const bool window_came_or_went = (type == QEvent::Show || type == QEvent::Hide) &&
                                   watched->isWidgetType() &&
                                   static_cast<QWidget*>(watched)->isWindow();
  // While a menu is open, a move of the pointer may leave no item highlighted, which the menu
  // does not report: it is looked at again after each move.
  const bool moved_in_menu =
      type == QEvent::MouseMove && QApplication::activePopupWidget() != nullptr;
  if ((type == QEvent::Enter || type == QEvent::Leave || window_came_or_went || moved_in_menu) &&
      !lookup_pending_) {
    lookup_pending_ = true;
    QMetaObject::invokeMethod(this, &HintTracker::TakeHintUnderPointer, Qt::QueuedConnection);
  }
  return QObject::eventFilter(watched, event);
}

void HintTracker::SetHint(QObject* control, const QString& hint, TooltipChoice tooltip) {
  control->setProperty(HintProperty, hint);
  if (tooltip == WithTooltip && control->isWidgetType()) {
    static_cast<QWidget*>(control)->setToolTip(ShortHint(hint));
  }
}

QString HintTracker::HintOf(QObject* control) {
  for (QObject* o = control; o != nullptr; o = o->parent()) {
    const QString hint = o->property(HintProperty).toString();
    if (!hint.isEmpty()) {
      return hint;
    }
    if (o->isWidgetType() && static_cast<QWidget*>(o)->isWindow()) {
      break;
    }
  }
  return {};
}

QString HintTracker::ShortHint(const QString& hint) {
  const qsizetype bar = hint.indexOf(u'|');
  return bar < 0 ? hint : hint.left(bar);
}

QString HintTracker::LongHint(const QString& hint) {
  const qsizetype bar = hint.indexOf(u'|');
  return bar < 0 ? hint : hint.mid(bar + 1);
}

void HintTracker::TrackMenus(QMenuBar* menu_bar) {
  // The menu bar reports the highlighted item of its open menus as well as its own top-level
  // menus, which have no hint.
  connect(menu_bar, &QMenuBar::hovered, this,
          [this](QAction* action) { Change(LongHint(HintOf(action))); });
  for (QAction* item : menu_bar->actions()) {
    if (QMenu* menu = item->menu()) {
      connect(menu, &QMenu::aboutToShow, this, [this] { Change({}); });
      connect(menu, &QMenu::aboutToHide, this, [this] { Change({}); });
    }
  }
}

void HintTracker::Change(const QString& hint) {
  if (hint != hint_) {
    hint_ = hint;
    handler_(hint_);
  }
}

void HintTracker::TakeHintUnderPointer() {
  lookup_pending_ = false;
  if (QWidget* popup = QApplication::activePopupWidget()) {
    if (auto* menu = qobject_cast<QMenu*>(popup)) {
      // The highlighted item, or none, as when the pointer is on a menu's title.
      Change(LongHint(HintOf(menu->activeAction())));
    }
    return;
  }
  QWidget* control = QApplication::widgetAt(QCursor::pos());
  Change(control == nullptr ? QString() : LongHint(HintOf(control)));
}
