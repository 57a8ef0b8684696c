#pragma once

#include <QObject>
#include <functional>

class QPoint;
class QWidget;

// Moves the real mouse pointer to the middle of `widget`, and once it is there one pixel on, as a
// person's hand does.
void PointAt(QWidget* widget);
// Moves the real mouse pointer from where it is to `point` on the screen in steps of 8 pixels at
// most, as a hand moves it: a window entered on the way hears motions in it after the entry.
void MovePointerTo(const QPoint& point);

// Registers a QtTest class of this executable under its name; main() runs the one named first on
// the command line.
bool RegisterWindowTest(const char* name, std::function<int(int, char**)> run);

#define WINDOW_TEST(TestClass)                                   \
  static const bool TestClass##Registered =                      \
      RegisterWindowTest(#TestClass, [](int argc, char** argv) { \
        TestClass test;                                          \
        return QTest::qExec(&test, argc, argv);                  \
      });
