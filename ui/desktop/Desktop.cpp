#include "ui/desktop/Desktop.h"

#include <QWidget>
#include <QWindow>

#include "ui/desktop/Native.h"

namespace desktop {

void BelongTo(QWidget& window, const QWidget& owner) {
  window.winId();
  window.windowHandle()->setTransientParent(owner.window()->windowHandle());
}

bool IsOnShow(const QWidget& window) {
  return window.isVisible() && !IsMinimised(window) && native::OnMainWorkspace(window);
}

void ShowActive(QWidget& window) {
  native::BringBack(window);
  window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
  window.show();
  // Qt asks for the activation once the window is on the screen.
  window.raise();
  window.activateWindow();
}

}  // namespace desktop
