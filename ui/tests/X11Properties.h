#pragma once

#include <QString>
#include <QStringList>
#include <QWindow>

// The properties of a window as the X server holds them, read and written over the program's own
// X connection: what the window manager sees of the program and what it says back.
namespace x11 {

// A UTF-8 text property; empty when the window has none.
QString Text(WId window, const char* property);
// An atom-list property as the atoms' names.
QStringList Atoms(WId window, const char* property);
// Replaces an atom-list property.
void SetAtoms(WId window, const char* property, const QStringList& atoms);
// The ICCCM state the window manager gives the window: "Withdrawn", "Normal" or "Iconic".
QString WmState(WId window);

}  // namespace x11
