#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QAction;
class QMenu;
class QMenuBar;

// The application hint: the hint of the control under the mouse pointer, in any of the program's
// windows, or of the highlighted menu item. Hints are the "hint" property of a widget or an action.
// Whenever the pointer enters or leaves a control, or a window is shown or hidden, once the waiting
// events are dispatched, the control under the pointer is found and its hint taken (or its
// parent's, up to the window); while a menu is open, the highlighted item's hint is taken instead,
// and an empty one while no item is highlighted.
// The handler is called whenever the hint changes.
class HintTracker final : public QObject {
 public:
  // `handler` is called with the new hint; it lives as long as the tracker.
  explicit HintTracker(std::function<void(const QString&)> handler, QObject* parent = nullptr);

  // Follows the menus of `menu_bar` and their items.
  void TrackMenus(QMenuBar* menu_bar);

  bool eventFilter(QObject* watched, QEvent* event) override;

  enum TooltipChoice { StatusLineOnly, WithTooltip };
  // Gives `control` its hint; WithTooltip also makes the hint's short part its tooltip.
  static void SetHint(QObject* control, const QString& hint,
                      TooltipChoice tooltip = StatusLineOnly);
  // The hint of `control`, or of the nearest of its parents that has one.
  static QString HintOf(QObject* control);
  // The part of a hint that a tooltip shows: what precedes the first "|", or all of it.
  static QString ShortHint(const QString& hint);
  // The part of a hint that the status line shows: what follows the first "|", or all of it.
  static QString LongHint(const QString& hint);

 private:
  void Change(const QString& hint);
  void TakeHintUnderPointer();

  std::function<void(const QString&)> handler_;
  QString hint_;
  bool lookup_pending_ = false;
};
